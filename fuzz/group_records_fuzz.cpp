// The app-group records every program decodes from data another program wrote: the first byte
// picks the record, the rest is its stored bytes. A decoded record is encoded again, as the
// programs do when they update it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/active_profile_sync_record.h"
#include "core/model/murvi_widget_attributes.h"
#include "core/model/physical_unblock_item.h"
#include "core/model/shared_data.h"
#include "core/model/soft_unblock_grant.h"
#include "core/model/soft_unblock_session_state.h"
#include "core/model/soft_unblock_strategy_data.h"
#include "core/model/strategy_pause_timer_data.h"
#include "core/model/strategy_timer_data.h"
#include "platform/foundation/defaults_value.h"
#include "platform/foundation/json_coding.h"

namespace {

namespace foundation = platform::foundation;

template <class T>
void roundTrip(const foundation::Data& bytes) {
  auto value = foundation::decodeFromData<T>(bytes);
  if (!value) return;
  try {
    (void)foundation::decodeFromData<T>(foundation::encodeToData(*value));
  } catch (const foundation::EncodingError&) {
    // Ignored: a value JSON cannot hold (a non-finite date) is refused by the encoder.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  foundation::Data bytes(data + 1, data + size);
  switch (data[0] % 12) {
    case 0:
      roundTrip<murvi::SharedData::ProfileSnapshotMap>(bytes);
      break;
    case 1:
      roundTrip<murvi::SharedData::SessionSnapshot>(bytes);
      break;
    case 2:
      roundTrip<std::vector<murvi::SharedData::SessionSnapshot>>(bytes);
      break;
    case 3:
      roundTrip<murvi::SoftUnblockSessionState>(bytes);
      break;
    case 4:
      roundTrip<murvi::SoftUnblockGrant>(bytes);
      break;
    case 5:
      roundTrip<murvi::ActiveProfileSyncRecord>(bytes);
      break;
    case 6:
      roundTrip<murvi::StrategyTimerData>(bytes);
      break;
    case 7:
      roundTrip<murvi::StrategyPauseTimerData>(bytes);
      break;
    case 8:
      roundTrip<murvi::SoftUnblockStrategyData>(bytes);
      break;
    case 9:
      roundTrip<murvi::MurviWidgetAttributes::ContentState>(bytes);
      break;
    case 10:
      roundTrip<std::vector<murvi::PhysicalUnblockItem>>(bytes);
      break;
    default: {
      // A defaults row as the defaults layer stores non-data values.
      auto json = foundation::Json::parse(bytes.begin(), bytes.end(), nullptr, false);
      if (json.is_discarded()) break;
      try {
        (void)foundation::DefaultsValue::fromTaggedJson(json).toTaggedJson();
      } catch (const std::exception&) {
        // Ignored: the defaults layer reads a value it cannot decode as absent.
      }
    }
  }
  return 0;
}

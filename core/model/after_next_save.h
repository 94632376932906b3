#pragma once
// Work that waits for a context's next save: changes outside the store (the app group's
// records, the schedule, the restrictions) that must follow only what the store holds. The
// save runs it, on the saving thread, with what the save wrote. A context's work is kept by the
// context's serial, which no later context takes; work of a context that never saves is never
// run.

#include <functional>

namespace platform::data {
class ModelContext;
struct DidSaveNotification;
}  // namespace platform::data

namespace murvi {

void afterNextSave(const platform::data::ModelContext& context,
                   std::function<void(const platform::data::DidSaveNotification&)> work);

}  // namespace murvi

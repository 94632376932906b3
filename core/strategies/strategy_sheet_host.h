#pragma once
// Where the session controller's strategy sheet is kept while it is shown: the app's sheet
// presenter, which the sheet hosts (home screen, running-session screen) bind. Core draws
// nothing; it hands the sheet over and reads back what is shown through this interface.

#include <optional>
#include <set>

#include "core/model/strategy_catalogue.h"
#include "core/strategies/strategy_sheet.h"

namespace murvi {

class StrategySheetHost {
 public:
  using Detents = std::set<PresentationDetent>;

  virtual ~StrategySheetHost() = default;

  virtual bool isSheetShown() const = 0;
  virtual std::optional<StrategySheet> shownSheet() const = 0;
  virtual Detents sheetDetents() const = 0;
  // The content and detents are in place before the sheet opens.
  virtual void showSheet(StrategySheet sheet, Detents detents) = 0;
  virtual void removeSheet() = 0;
};

}  // namespace murvi

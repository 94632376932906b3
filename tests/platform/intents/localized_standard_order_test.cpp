#include "platform/foundation/localized_standard_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/intents/string_comparator.h"

namespace platform::intents {
namespace {

int sign(int value) { return (value > 0) - (value < 0); }

// The programs that must not load ICU sort names without it; for names like these, the order
// is the one the main program's ICU comparator gives.
TEST(LocalizedStandardOrder, OrdersNamesAsTheIcuComparatorDoes) {
  const std::vector<std::string> names = {
      "",           "a",           "A",           "ab",          "aB",         "Ab",
      "AB",         "b",           "Alpha",       "alpha",       "beta",       "Beta",
      "gamma",      "Gamma",       "Deep work",   "Deep Work",   "deep work",  "Deep  work",
      "Deep-work",  "Deepwork",    "Deep work 2", "Work",        "Work Day",   "Work-Day",
      "Work_Day",   "Work.Day",    "Work, Day",   "Work (Day)",  "WorkDay",    "Profile 1",
      "Profile 2",  "Profile 10",  "Profile 02",  "Profile 010", "Profile 0",  "Profile1",
      "Profile 1a", "Profile 1 a", "2 Profiles",  "10 Profiles", "1984",       "0",
      "Émile",      "Emile",       "emile",       "Èmile",       "Êmile",      "Ëmile",
      "Emilé",      "Emil",        "Emilia",      "Zoë",         "Zoe",        "zoe",
      "Zoey",       "Ångström",    "Angstrom",    "Anders",      "Straße",     "Strasse",
      "Strase",     "Strassen",    "Æsir",        "Aesir",       "Aeon",       "Œuvre",
      "Oeuvre",     "Łódź",        "Lodz",        "Lodge",       "Øystein",    "Oystein",
      "Ñandú",      "Nandu",       "Nando",       "Çelik",       "Celik",      "Cem",
      "Šárka",      "Sarka",       "Dvořák",      "Dvorak",      "Iğdır",      "Igdir",
      "Ţara",       "Țara",        "Tara",        "Đorđe",       "Dorde",      "Ștefan",
      "Stefan",     "Nguyễn",      "Nguyen",      "Đặng",        "Dang",       "#1 Focus",
      "_private",   "(Morning)",   "!Urgent",     "$Money",      "@home",      "&more",
      "~tilde",     "+plus",       "=equals",     "'quoted'",    "\"double\"", "/slash",
      "-dash",      "*star",       "?what",       "Morning!",    "Morning?",   "Morning.",
      "Morning:",   "Morning;",    "Ωmega",       "Омега",       "Москва",     "Минск",
      "Αθήνα",      "日本",        "中文",        "한국어",      "עברית",      "العربية",
      "Ζ",          "ζ",           "Я",           "я",
  };
  StringComparator icu(foundation::Locale("en_US"));
  for (const auto& a : names) {
    for (const auto& b : names) {
      EXPECT_EQ(sign(foundation::localizedStandardCompare(a, b)),
                sign(icu.localizedStandardCompare(a, b)))
          << "[" << a << "] and [" << b << "]";
    }
  }
}

}  // namespace
}  // namespace platform::intents

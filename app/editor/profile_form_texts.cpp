/*
 * Counts a selection and measures or cuts text by grapheme clusters, using ICU. Both text
 * functions convert UTF-8 to UTF-16 and walk the same boundaries, so a count and a prefix agree on
 * what one character is.
 */
#include "app/editor/profile_form_texts.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

#include "platform/foundation/locale.h"

namespace murvi {

// A category counts as one item, however many apps it covers.
std::size_t selectionItemCount(const platform::screentime::FamilyActivitySelection& selection) {
  return selection.categoryTokens.size() + selection.applicationTokens.size() +
         selection.webDomainTokens.size();
}

namespace {

// Offsets (in UTF-16 units) of the grapheme boundaries of `text`, the first one 0.
template <class F>
void forEachBoundary(const icu::UnicodeString& text, F&& f) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) {
    // Without break data, code points stand in for characters.
    for (int32_t i = 0; i <= text.length(); i = text.moveIndex32(i, 1)) {
      // The end has to be reported and then left explicitly: moveIndex32 stays at the length, so
      // the loop condition alone would never end the loop.
      if (!f(i) || i == text.length()) return;
    }
    return;
  }
  // The iterator refers to `text` without owning it, so the string has to outlive the loop.
  it->setText(text);
  for (int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next()) {
    if (!f(b)) return;
  }
}

}  // namespace

std::size_t userPerceivedCharacterCount(const std::string& text) {
  auto u = icu::UnicodeString::fromUTF8(text);
  std::size_t boundaries = 0;
  forEachBoundary(u, [&](int32_t) {
    ++boundaries;
    return true;
  });
  // Boundaries enclose the characters, so there is one more of them: "ab" has 0, 1, 2 and counts
  // 2. Empty text has only 0 and counts 0.
  return boundaries == 0 ? 0 : boundaries - 1;
}

std::string userPerceivedPrefix(const std::string& text, std::size_t count) {
  auto u = icu::UnicodeString::fromUTF8(text);
  // Stays at the full length when the text has no more than `count` characters.
  int32_t end = u.length();
  std::size_t seen = 0;
  forEachBoundary(u, [&](int32_t b) {
    // Boundary number `count`, starting from 0, ends the prefix: for "abc" and 2 the boundaries 0
    // and 1 are passed and 2 becomes the end, giving "ab". A count of 0 stops at once with an
    // empty result.
    if (seen == count) {
      end = b;
      return false;
    }
    ++seen;
    return true;
  });
  std::string out;
  u.tempSubString(0, end).toUTF8String(out);
  return out;
}

}  // namespace murvi

/*
 * Looks up the icon font code point for a system symbol name in a fixed table. Several names may
 * share one glyph where the table makes no distinction between variants, and a name outside the
 * table gives nullopt, which leaves the choice of a substitute to the caller.
 */
#include "platform/ui/symbol_map.h"

#include <map>

namespace platform::ui {

// The name must match an entry exactly, including case and suffix; no variant is derived from
// another. For example "heart" gives 0xf08a and "heart.fill" gives 0xf004, but "bell.fill" gives
// nullopt although "bell" is listed. Each variant a screen uses therefore needs its own entry.
std::optional<char32_t> symbolGlyph(const std::string& name) {
  // Built once, on the first call, and only read afterwards; the language makes that first
  // initialisation happen once even with concurrent callers. Keys must be unique: a repeated name
  // compiles, but the map keeps just one of its entries. The code points lie in Unicode's private
  // use area, so they mean these pictures only when drawn with the matching icon font.
  static const std::map<std::string, char32_t> glyphs = {
      {"gear", 0xf013}, {"gearshape", 0xf013}, {"gearshape.fill", 0xf013},
      {"heart", 0xf08a}, {"heart.fill", 0xf004}, {"star", 0xf006}, {"star.fill", 0xf005},
      {"checkmark", 0xf00c}, {"checkmark.circle", 0xf05d}, {"checkmark.circle.fill", 0xf058},
      {"xmark", 0xf00d}, {"xmark.circle.fill", 0xf057}, {"plus", 0xf067}, {"plus.circle.fill", 0xf055},
      {"minus", 0xf068}, {"minus.circle.fill", 0xf056}, {"trash", 0xf1f8}, {"pencil", 0xf040},
      {"lock", 0xf023}, {"lock.fill", 0xf023}, {"lock.open", 0xf09c}, {"lock.open.fill", 0xf09c},
      {"lock.slash", 0xf13e}, {"clock", 0xf017}, {"clock.fill", 0xf017}, {"calendar", 0xf073},
      {"calendar.badge.clock", 0xf073}, {"calendar.badge.exclamationmark", 0xf073},
      {"calendar.view.day", 0xf073}, {"calendar.day.timeline.left", 0xf073},
      {"calendar.day.timeline.right", 0xf073}, {"chart.bar", 0xf080}, {"chart.bar.fill", 0xf080},
      {"chart.line.uptrend.xyaxis", 0xf201}, {"chart.pie", 0xf200}, {"bell", 0xf0a2},
      {"chevron.right", 0xf054}, {"chevron.left", 0xf053}, {"chevron.down", 0xf078},
      {"chevron.up", 0xf077}, {"info.circle", 0xf05a}, {"questionmark.circle", 0xf059},
      {"exclamationmark.triangle", 0xf071}, {"exclamationmark.triangle.fill", 0xf071},
      {"exclamationmark.circle", 0xf06a}, {"exclamationmark.shield.fill", 0xf132},
      {"play", 0xf04b}, {"play.fill", 0xf04b}, {"play.circle", 0xf01d}, {"pause", 0xf04c},
      {"pause.fill", 0xf04c}, {"pause.circle", 0xf28c}, {"pause.circle.fill", 0xf28b},
      {"stop", 0xf04d}, {"stop.fill", 0xf04d}, {"stop.circle", 0xf28e},
      {"arrow.clockwise", 0xf01e}, {"arrow.counterclockwise", 0xf0e2}, {"wifi", 0xf1eb},
      {"qrcode", 0xf029}, {"qrcode.viewfinder", 0xf029}, {"iphone", 0xf10b},
      {"square.and.arrow.up", 0xf045}, {"arrow.up.right", 0xf08e}, {"arrow.up.right.square", 0xf08e},
      {"link", 0xf0c1}, {"list.bullet", 0xf03a}, {"list.bullet.clipboard", 0xf0ea},
      {"ellipsis", 0xf141}, {"ellipsis.circle", 0xf141}, {"magnifyingglass", 0xf002},
      {"person", 0xf007}, {"person.crop.circle.badge.plus", 0xf234}, {"person.2", 0xf0c0},
      {"house", 0xf015}, {"moon", 0xf186}, {"sun.max", 0xf185}, {"hourglass", 0xf252},
      {"cup.and.saucer", 0xf0f4}, {"cup.and.saucer.fill", 0xf0f4}, {"cup.and.heat.waves.fill", 0xf0f4},
      {"tag", 0xf02b}, {"tag.fill", 0xf02b}, {"paintpalette", 0xf1fc}, {"paintpalette.fill", 0xf1fc},
      {"shield", 0xf132}, {"shield.lefthalf.filled", 0xf132}, {"nosign", 0xf05e},
      {"arrow.right", 0xf061}, {"arrow.left", 0xf060}, {"arrow.up", 0xf062}, {"arrow.down", 0xf063},
      {"envelope", 0xf0e0}, {"bolt", 0xf0e7}, {"bolt.fill", 0xf0e7}, {"leaf", 0xf06c},
      {"globe", 0xf0ac}, {"doc.on.doc", 0xf0c5}, {"slider.horizontal.3", 0xf1de}, {"ladybug", 0xf188},
      {"flag", 0xf024}, {"circle", 0xf10c}, {"circle.fill", 0xf111}, {"square", 0xf096},
      {"checkmark.square", 0xf046}, {"camera", 0xf030}, {"camera.fill", 0xf030}, {"photo", 0xf03e},
      {"wand.and.stars", 0xf0d0}, {"flame", 0xf06d}, {"flame.fill", 0xf06d}, {"trophy", 0xf091},
      {"gift", 0xf06b}, {"eye", 0xf06e}, {"eye.slash", 0xf070}, {"hand.raised.fill", 0xf256},
      {"hand.tap.fill", 0xf25a}, {"flashlight.on.fill", 0xf0eb}, {"flashlight.slash", 0xf0eb},
      {"wave.3.right", 0xf1eb}, {"square.on.square", 0xf0c5}, {"brain.head.profile", 0xf0eb},
      {"timer", 0xf017}, {"stopwatch", 0xf017},
  };
  // Uses find because the map is const and an unknown name is an ordinary outcome, to be reported
  // as nullopt and not as an error.
  auto it = glyphs.find(name);
  if (it == glyphs.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform::ui

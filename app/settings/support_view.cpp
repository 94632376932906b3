/*
 * Builds the support sheet and runs the celebration of a completed tip. `body` gathers the
 * screen's state into one `SupportState` of bindings, which the page builders read and the action
 * closures capture by value. Products, loading flags and messages are read from the `TipManager`
 * in the environment, and taps go back to it through the main run loop. A change of
 * `completedTipCount` marks a celebration as pending, and it starts once the scene is active.
 * Setting `celebrationStart` then brings up the confetti and keys the task that ends the
 * celebration in two steps.
 */
#include "app/settings/support_view.h"

#include <memory>

#include "app/settings/support_links.h"
#include "app/settings/tip_confetti_view.h"
#include "app/settings/tip_manager.h"
#include "app/settings/tip_thank_you_view.h"
#include "app/ui/action_button.h"
#include "app/ui/fade_in_slide_animation.h"
#include "app/ui/theme_manager.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/store/store.h"
#include "platform/ui/haptics.h"

namespace murvi {

using namespace platform::ui;
using platform::foundation::Clock;
using platform::foundation::Date;
using platform::foundation::RunLoop;
using platform::store::Product;

namespace {

// The screen's transient state, as bindings the actions share.
struct SupportState {
  // The three stamp values start small, upright and transparent in `body`; the stamp's `onAppear`
  // moves them to their final values.
  Binding<double> stampScale;
  Binding<double> stampRotation;
  Binding<double> stampOpacity;
  // Holds the id of the tapped tip and not the product, so a reloaded list is searched again with
  // it. Absent until the first tap.
  Binding<std::optional<std::string>> selectedProductID;
  // Also the identity of the running celebration: it keys the hiding task and the thank-you view
  // and is the confetti's zero time. It stays set for a second after the message is hidden.
  Binding<std::optional<Date>> celebrationStart;
  // True from a completed tip until the scene is active. Being a flag and not a count, it turns
  // several tips completed in the meantime into one celebration.
  Binding<bool> hasPendingCelebration;
  Binding<bool> isShowingThankYou;
};

// Callers make their state changes inside `withAnimation` with or without an animation, so both
// settings end at the same values.
std::optional<Animation> unlessReduced(bool reduceMotion, Animation animation) {
  if (reduceMotion) return std::nullopt;
  return animation;
}

// Called by the tip-count hook and by the scene-phase hook, so whichever condition is met last
// starts the celebration. If a tip completes while the scene is inactive, the first call returns
// here with the flag still set, and the later change to active passes. Clearing the flag first
// makes a repeated call do nothing.
void startPendingCelebrationIfActive(const SupportState& s, ScenePhase phase, bool reduceMotion) {
  if (!s.hasPendingCelebration.get() || phase != ScenePhase::active) return;
  s.hasPendingCelebration.set(false);
  // A new start time changes the key of the hiding task in `body`, so a tip completed during a
  // celebration gets a full countdown of its own.
  s.celebrationStart.set(Clock::now());
  withAnimation(unlessReduced(reduceMotion, Animation::easeInOut(0.25)),
                [&] { s.isShowingThankYou.set(true); });
}

View stamp(const SupportState& s, bool reduceMotion) {
  // The inner frame fixes the picture's size; the outer one takes the whole column width, which
  // centres the stamp although the column aligns its children to the leading edge.
  return AssetImage("ThankYouStamp")
      .resizable()
      .scaledToFit()
      .frame(140, 140)
      .scaleEffect(s.stampScale.get())
      .rotationEffect(s.stampRotation.get())
      .opacity(s.stampOpacity.get())
      .frame(Frame{.maxWidth = infinity})
      .padding(Edge::bottom, 12)
      .onAppear([s, reduceMotion] {
        withAnimation(unlessReduced(reduceMotion, Animation::spring(0.4, 0.6, 0)), [&] {
          s.stampScale.set(1);
          s.stampRotation.set(8);
          s.stampOpacity.set(1);
        });
      })
      .identifier("supportStamp");
}

// Takes the full width on offer and holds the content at its leading edge, so short and long
// groups line up.
View leading(View v) {
  return v.frame(Frame{.maxWidth = infinity, .alignment = Alignment::leading});
}

View heading() {
  return fadeInSlide(leading(Text("Thank you for being here ♥")
                                 .bold()
                                 .font(Font::callout())
                                 .foreground(Color::secondary())),
                     0.3, 30, 0.4);
}

View aboutGroup() {
  auto paragraph = [](const std::string& text) {
    return Text(text)
        .font(Font::callout())
        .multilineTextAlignment(TextAlignment::leading)
        .foreground(Color::secondary());
  };
  return fadeInSlide(
      leading(VStack(
          {paragraph(
               "Murvi started as a small attempt to make focus feel easier and more intentional. "
               "Every person who uses it, shares it, reviews it, or supports it helps keep that "
               "idea alive."),
           paragraph(
               "If this has helped you, consider leaving a review, telling a friend, or making a "
               "small donation.")},
          HorizontalAlignment::leading, 16)),
      0.3, 30, 0.4);
}

View helpGroup(const Color& theme) {
  std::vector<View> links;
  // The name serves as image asset, spoken label and identifier suffix, so renaming an entry in
  // `kSocialLinks` also calls for an asset of the new name.
  for (const auto& social : kSocialLinks) {
    links.push_back(Link(AssetImage(social.name).resizable().frame(24, 24), social.url)
                        .accessibilityLabel(social.name)
                        .identifier("supportSocial." + social.name));
  }
  // One text made of runs, so the link wraps together with the sentence around it.
  View help = Text(std::vector<TextRun>{
                       TextRun::plain("For setup questions and common problems, start with the "),
                       TextRun::linked("Help Center", helpPageURL("support.html"), theme),
                       TextRun::plain(". Follow along or share how Murvi fits into your day."),
                   })
                  .font(Font::callout())
                  .multilineTextAlignment(TextAlignment::leading)
                  .foreground(Color::secondary())
                  .tint(theme)
                  .identifier("supportHelpCenter");
  return fadeInSlide(leading(VStack({help, HStack(links, VerticalAlignment::center, 20)},
                                    HorizontalAlignment::leading, 18)),
                     0.4, 30, 0.4);
}

// Lays the products out as one segmented row. The highlight follows `selected`, the resolved
// product, and not the binding, so a segment is already marked before the first tap. A tap only
// stores the id; the next build resolves it again.
View tipAmountControl(const std::vector<Product>& products, const std::optional<Product>& selected,
                      bool disabled, ColorScheme scheme,
                      const Binding<std::optional<std::string>>& selectedProductID) {
  std::vector<View> buttons;
  Color highlight =
      scheme == ColorScheme::dark ? Color::rgb(72 / 255.0, 72 / 255.0, 74 / 255.0) : Color::white();
  for (const auto& p : products) {
    bool isSelected = selected && selected->id == p.id;
    // The unlimited width gives the segments equal shares whatever the length of their prices, and
    // a long price shrinks to three quarters of its size before it is cut off.
    View label = Text(p.displayPrice)
                     .font(Font::subheadline())
                     .fontWeight(Weight::semibold)
                     .lineLimit(1)
                     .minimumScaleFactor(0.75)
                     .padding(Edge::horizontal, 8)
                     .frame(Frame{.maxWidth = infinity, .minHeight = 44});
    if (isSelected) label = label.background(highlight, Capsule(true));
    // The content shape makes the whole capsule respond to taps, also on unselected segments,
    // which have no background of their own.
    View button = Button(label.contentShape(Capsule(true)),
                         [selectedProductID, id = p.id] { selectedProductID.set(id); })
                      .buttonStyle("plain")
                      .identifier("tip." + p.id);
    // The highlight is only visible; the trait tells assistive technology which amount is chosen.
    if (isSelected) button = button.accessibilityAddTraits("isSelected");
    buttons.push_back(button);
  }
  // The padding comes before the background, so the row's fill shows as a thin rim around the
  // highlighted segment.
  return HStack(buttons, VerticalAlignment::center, 0)
      .padding(3)
      .background(Color::named("quaternarySystemFill"), Capsule(true))
      .accessibilityElement("contain")
      .accessibilityLabel("Tip amount")
      .disabled(disabled)
      .identifier("tipAmount");
}

// Shows at most one of progress, loading error and amounts, then the tip button, then the purchase
// texts. Before the first load none of the three applies, and the button stands alone, disabled
// and with its general title.
View tipJar(TipManager& tips, const Color& theme, ColorScheme scheme, const SupportState& s) {
  std::vector<View> children;
  // The closures capture this pointer, as capturing `tips` by value would ask for a copy of the
  // manager. The manager must therefore outlive the work they post.
  auto* manager = &tips;
  // Resolved once per build, so the highlight, the button's title and the purchase agree on the
  // same product.
  auto selected = SupportView::selectedProduct(tips.products.get(), s.selectedProductID.get());
  // Asked first because a reload keeps the former products until the store answers; they must not
  // be offered meanwhile.
  if (tips.isLoadingProducts.get()) {
    children.push_back(ProgressView("Loading tips…").padding().identifier("tipsLoading"));
  } else if (tips.productLoadingError.get()) {
    children.push_back(Text(*tips.productLoadingError.get())
                           .font(Font::subheadline())
                           .foreground(Color::secondary())
                           .multilineTextAlignment(TextAlignment::center)
                           .identifier("tipsError"));
    // `loadProducts` clears the error and raises the loading flag, so the progress view replaces
    // this button. Posting lets the tap handler return first.
    children.push_back(
        Button("Try again",
               [manager] { RunLoop::main().post([manager] { manager->loadProducts(); }); })
            .tint(theme)
            .identifier("tipsRetry"));
  } else if (!tips.products.get().empty()) {
    children.push_back(tipAmountControl(tips.products.get(), selected, tips.loadingTip.get(),
                                        scheme, s.selectedProductID));
  }
  ActionButton button;
  button.title = SupportView::tipButtonTitle(selected);
  button.backgroundColor = theme;
  button.isLoading = tips.loadingTip.get();
  // A selection alone is not enough, since the old list survives during a reload. `purchaseTip`
  // turns a purchase away on the same loading flag.
  button.isDisabled = !selected || tips.isLoadingProducts.get();
  // Captures the product whose price this build shows on the button. `purchaseTip` then checks its
  // id against the list as it is when the posted call runs.
  button.action = [manager, selected] {
    if (!selected) return;
    RunLoop::main().post([manager, product = *selected] { manager->purchaseTip(product); });
  };
  children.push_back(button.view().identifier("tipButton"));
  if (tips.purchaseError.get()) {
    children.push_back(Text(*tips.purchaseError.get())
                           .font(Font::subheadline())
                           .foreground(Color::red())
                           .multilineTextAlignment(TextAlignment::center)
                           .identifier("tipPurchaseError"));
  }
  // Not an alternative to the error above: a failed verification sets the error without clearing
  // an earlier message about a pending tip, so both texts can show.
  if (tips.purchaseMessage.get()) {
    children.push_back(Text(*tips.purchaseMessage.get())
                           .font(Font::subheadline())
                           .foreground(Color::secondary())
                           .multilineTextAlignment(TextAlignment::center)
                           .identifier("tipPurchaseMessage"));
  }
  return fadeInSlide(
      VStack(children, HorizontalAlignment::center, 24).frame(Frame{.maxWidth = infinity}), 0.6, 30,
      0.4);
}

// The page, or in its place the thank-you message while a tip is celebrated.
View supportPage(const SupportState& s, TipManager& manager, const Color& color, ColorScheme scheme,
                 bool reduceMotion) {
  const bool showingThankYou = s.isShowingThankYou.get();
  const auto celebrationStart = s.celebrationStart.get();
  View column = VStack({Spacer(), stamp(s, reduceMotion), heading(), aboutGroup(), helpGroup(color),
                        Spacer(), tipJar(manager, color, scheme, s)},
                       HorizontalAlignment::leading, 24)
                    .frame(Frame{.maxWidth = 600})
                    // At least the visible height: the spacers then hold the tip jar at the
                    // bottom of a short page, and a long one scrolls.
                    .frame(Frame{.maxWidth = infinity, .maxHeight = infinity})
                    .padding(20);
  // The page is hidden rather than removed, so it stays in place under the message. Opacity alone
  // would leave it open to touches and assistive technology, hence the other two modifiers.
  View scroll = ScrollView(column, Axis::vertical, true)
                    .opacity(showingThankYou ? 0 : 1)
                    .allowsHitTesting(!showingThankYou)
                    .accessibilityHidden(showingThankYou);
  // A new identity for every celebration: the message replays its entrance. Kept in a stack
  // of fixed shape, so the screen's own state and hooks stay where they are.
  View thankYou = showingThankYou && celebrationStart
                      ? embed(TipThankYouView{})
                            .id(celebrationStart->timeIntervalSinceReferenceDate)
                            .frame(Frame{.maxWidth = infinity, .maxHeight = infinity})
                            .transition(Transition::opacity())
                      : EmptyView();
  return ZStack({scroll, thankYou});
}

// Loads the tips, and again at every storefront change while the screen is shown.
void loadProductsWhileShown(TipManager* manager, const std::function<bool()>& cancelled) {
  manager->loadProducts();
  auto& store = platform::store::Store::shared();
  // The listener needs its own id to remove itself, but the id is known only once
  // `listenForStorefronts` returns. The closure therefore shares a slot that is filled afterwards.
  auto id = std::make_shared<platform::store::Store::ListenerId>(0);
  *id = store.listenForStorefronts([manager, cancelled, id](const std::string&) {
    // The end of the task is noticed here: the next storefront change removes the listener and
    // loads nothing.
    if (cancelled()) return platform::store::Store::shared().stopListening(*id);
    manager->loadProducts();
  });
}

}  // namespace

std::optional<Product> SupportView::selectedProduct(
    const std::vector<Product>& products, const std::optional<std::string>& selectedProductID) {
  if (selectedProductID) {
    for (const auto& p : products) {
      if (p.id == *selectedProductID) return p;
    }
  }
  // Reached without a tap and also when the tapped id has left the list. The front is the cheapest
  // tip only because `TipManager::loadProducts` sorts by price.
  if (products.empty()) return std::nullopt;
  return products.front();
}

// The ids must match those in `TipManager::productIdentifiers`. Another id, or no product, gets
// the heart.
std::string SupportView::selectedTipEmoji(const std::optional<Product>& product) {
  if (product && product->id == "tip_developer_support_5") return "\U0001F911";
  if (product && product->id == "tip_developer_support_10") return "\U0001F631";
  // The second code point asks for the coloured emoji form of the heart instead of the text form.
  return "\u2764\uFE0F";
}

// The price is used as the store formatted it: "$4.99" with the id "tip_developer_support_5" gives
// "Tip $4.99 " followed by U+1F911.
std::string SupportView::tipButtonTitle(const std::optional<Product>& product) {
  if (!product) return "Leave a tip";
  return "Tip " + product->displayPrice + " " + selectedTipEmoji(product);
}

View SupportView::body(Context& ctx) const {
  auto& tips = ctx.environment<TipManager>();
  auto& theme = ctx.environment<ThemeManager>();
  const bool reduceMotion = ctx.reduceMotion();
  const ScenePhase phase = ctx.scenePhase();
  SupportState s{
      .stampScale = ctx.state<double>("stampScale", 0.1),
      .stampRotation = ctx.state<double>("stampRotation", 0),
      .stampOpacity = ctx.state<double>("stampOpacity", 0),
      .selectedProductID = ctx.state<std::optional<std::string>>("selectedProductID", std::nullopt),
      .celebrationStart = ctx.state<std::optional<Date>>("celebrationStart", std::nullopt),
      .hasPendingCelebration = ctx.state<bool>("hasPendingCelebration", false),
      .isShowingThankYou = ctx.state<bool>("isShowingThankYou", false)};
  Color color = theme.themeColor();
  auto dismiss = ctx.dismiss();
  auto* manager = &tips;
  const auto celebrationStart = s.celebrationStart.get();
  View content = supportPage(s, *manager, color, ctx.colorScheme(), reduceMotion);

  View stack = NavigationStack(
      content.navigationTitle("Support").navigationBarTitleDisplayMode("inline").toolbar(
          {ToolbarItem("topBarLeading", Button(Label("Close", "xmark"), [dismiss] {
                                          dismiss();
                                        }).identifier("supportClose"))}));
  // Lies above the navigation stack but takes no touches, so the close button still works. Under
  // reduced motion it is left out, while the message and its countdown run as usual.
  View confetti = celebrationStart && !reduceMotion ? embed(TipConfettiView{*celebrationStart})
                                                          .ignoresSafeArea()
                                                          .allowsHitTesting(false)
                                                          .accessibilityHidden()
                                                          .identifier("tipConfetti")
                                                    : EmptyView();

  return ZStack({stack, confetti})
      .task([manager](const std::function<bool()>& cancelled) {
        loadProductsWhileShown(manager, cancelled);
      })
      .onChange<std::int64_t>(tips.completedTipCount.get(),
                              [s, phase, reduceMotion](const std::int64_t&, const std::int64_t&) {
                                // Plays at once, even if the visible celebration has to wait for
                                // the scene to become active.
                                Haptics::play(HapticFeedback::success);
                                s.hasPendingCelebration.set(true);
                                startPendingCelebrationIfActive(s, phase, reduceMotion);
                              })
      .onChange<int>(static_cast<int>(phase),
                     [s, reduceMotion](const int&, const int& now) {
                       // Uses the new phase handed to the hook, as a `phase` captured from the
                       // build could be the former one.
                       startPendingCelebrationIfActive(s, static_cast<ScenePhase>(now),
                                                       reduceMotion);
                     })
      .task(celebrationStart ? Json(celebrationStart->timeIntervalSinceReferenceDate) : Json(),
            [s, reduceMotion, celebrationStart](const std::function<bool()>& cancelled) {
              // The key is null before the first celebration and after each one ends; there is
              // nothing to hide then.
              if (!celebrationStart) return;
              RunLoop::main().after(4, [s, reduceMotion, cancelled] {
                // Asked again in each timer: the sheet may have closed, or a newer celebration may
                // have begun, whose message this older timer would otherwise hide.
                if (cancelled()) return;
                withAnimation(unlessReduced(reduceMotion, Animation::easeInOut(0.25)),
                              [&] { s.isShowingThankYou.set(false); });
                // Keeps the confetti until five seconds after the start. The latest piece sets off
                // at 1.2 seconds and falls for at most 3.6, so the last one is gone at 4.8.
                RunLoop::main().after(1, [s, cancelled] {
                  if (!cancelled()) s.celebrationStart.set(std::nullopt);
                });
              });
            });
}

}  // namespace murvi

/*
 * Turns a URL into a QR code that is shown on screen and offered for sharing. The first appearance
 * calls the generator, which yields a bitmap for the display and a PNG on disk for the share
 * sheet. The result goes into view state, and the next pass through body swaps the spinner for the
 * image and adds the share link. Since the result stays in state, a later appearance finds it and
 * draws nothing again.
 */
#include "app/unlock/qr_code_view.h"

#include <filesystem>
#include <fstream>

#include "app/ui/theme_manager.h"
#include "platform/codes/qr_code_generator.h"
#include "platform/foundation/device_directory.h"

namespace murvi {

using namespace platform::ui;

namespace {

struct GeneratedCode {
  Bitmap bitmap;
  std::string sharePath;  // the PNG file handed to the share sheet
};

// Yields nullopt when the generator returns no code. The PNG goes to one fixed file name, so the
// code generated last replaces the file of the one before.
std::optional<GeneratedCode> generate(const std::string& url) {
  auto code = platform::codes::generateQRCode(url, platform::codes::QRErrorCorrection::M, 10);
  if (!code) return std::nullopt;
  GeneratedCode generated{Bitmap{code->image.width, code->image.height, code->image.pixels}, {}};
  auto png = platform::codes::encodePNG(code->image);
  if (!png.empty()) {
    auto directory = platform::foundation::DeviceDirectory::appContainer() / "tmp";
    // With an error_code argument a file system failure is reported here instead of being thrown
    // out of the appear handler.
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    auto path = directory / "QRCode.png";
    platform::foundation::writeFileAtomically(path, std::string(png.begin(), png.end()));
    generated.sharePath = path.string();
  }
  return generated;
}

}  // namespace

View QRCodeView::body(Context& ctx) const {
  auto& themeManager = ctx.environment<ThemeManager>();
  auto dismiss = ctx.dismiss();
  // Null means not drawn yet. Sharing a pointer to const lets copies of the state refer to one
  // bitmap without copying its pixels.
  auto qrCodeImage = ctx.state<std::shared_ptr<const GeneratedCode>>("qrCodeImage", nullptr);
  auto image = qrCodeImage.get();

  std::vector<View> stack{
      Text(profileName)
          .font(Font::title())
          .fontWeight(Weight::bold)
          .multilineTextAlignment(TextAlignment::center)
          .padding(Edge::top)
          .identifier("qrProfileName"),
      image ? BitmapImage(image->bitmap)
                  .modifier("interpolation", Json{{"value", "none"}})
                  .resizable()
                  .frame(250, 250)
                  .identifier("qrCodeImage")
            : ProgressView().frame(250, 250).identifier("qrProgress"),
      Text("Scan this code without the app running to start/stop this profile")
          .font(Font::body())
          .foreground(Color::secondary())
          .multilineTextAlignment(TextAlignment::center)
          .padding(Edge::horizontal)
          .fixedSize(false, true),
  };
  if (image) {
    stack.push_back(ShareLink(image->sharePath,
                              HStack({SystemImage("square.and.arrow.up"), Text("Share QR code")})
                                  .frame(Frame{.maxWidth = infinity})
                                  .padding()
                                  .background(themeManager.themeColor())
                                  .foreground(Color::white())
                                  .clipShape(RoundedRectangle(10, true)),
                              profileName)
                        .padding(Edge::horizontal)
                        .identifier("shareQRCode"));
  }
  // Copied to a local so that the handler below holds its own string and does not depend on this
  // view object staying alive.
  auto url = this->url;
  return NavigationStack(
      VStack(stack, HorizontalAlignment::center, 30)
          .padding()
          .navigationBarTitleDisplayMode("inline")
          .toolbar({ToolbarItem(
              "topBarLeading",
              Button(SystemImage("xmark").foreground(Color::primary()), [dismiss] { dismiss(); })
                  .identifier("qrClose"))})
          .onAppear([qrCodeImage, url] {
            if (qrCodeImage.get()) return;
            if (auto generated = generate(url)) {
              qrCodeImage.set(std::make_shared<const GeneratedCode>(std::move(*generated)));
            }
            // Ignored: without an image the sheet keeps its spinner and offers no share.
          }));
}

}  // namespace murvi

// The SDL window itself, opened hidden on the test's virtual display: its
// icon from the project's own drawing.
#include "client/window.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kIcons = fs::path(HOOKLINE_SOURCE_ASSETS) / "icon";

TEST(Icon, EverySizeIsRenderedFromTheDrawingAtItsSize) {
  for (int size : {16, 32, 48, 64, 128, 256, 512}) {
    SCOPED_TRACE(size);
    const fs::path file = kIcons / ("hookline-" + std::to_string(size) + ".png");
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, size);
    EXPECT_EQ(h, size);
    auto alpha = [&](int x, int y) { return px[(y * w + x) * 4 + 3]; };
    // A rounded tile: clear corners, opaque middle.
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(w - 1, h - 1), 0);
    EXPECT_EQ(alpha(w / 2, h / 2), 255);
    stbi_image_free(px);
  }
  EXPECT_TRUE(fs::is_regular_file(kIcons / "hookline.svg"));
}

TEST(Icon, TheWindowTakesItAndRefusesAFileThatIsNoPicture) {
  auto opened = hl::Window::Open({320, 180, false, true});
  ASSERT_TRUE(opened) << opened.error();
  std::string error;
  EXPECT_TRUE((*opened)->SetIcon(kIcons / "hookline-64.png", error)) << error;

  const fs::path bogus = fs::temp_directory_path() / ("hookline-icon-" + std::to_string(getpid()));
  std::ofstream(bogus) << "not a picture";
  error.clear();
  EXPECT_FALSE((*opened)->SetIcon(bogus, error));
  EXPECT_FALSE(error.empty());
  fs::remove(bogus);
}

}  // namespace

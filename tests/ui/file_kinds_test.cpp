// What a file's content shows it to be, and the extension a bare name gets.
#include "ui/file_kinds.h"

#include <gtest/gtest.h>

#include "devicefile/device_file.h"

namespace mxv {
namespace {

std::string DeviceFileBytes() {
  // A valid plan needs all nine step values, a name for each satellite and at least one channel
  // before EncodeDeviceFile.
  DeviceFilePlan plan;
  plan.StepValues = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  for (auto& name : plan.SatelliteNames) name = "unused";
  plan.Channels[0] = {1, 1612};
  return EncodeDeviceFile(plan);
}

TEST(FileKindTest, TheContentTellsTheKind) {
  const std::string device = DeviceFileBytes();
  // Same size as a device file but all 0xFF, so the size alone does not make a device file.
  std::string notDevice(kDeviceFileSize, '\xFF');
  const struct {
    const char* Name;
    std::string Bytes;
    std::optional<FileKind> Kind;
  } cases[] = {
      {"device file", device, FileKind::kDeviceFile},
      {"378 bytes of another file", notDevice, std::nullopt},
      {"project", "[VERSION-CONTROL]\r\nMajor=1\r\n", FileKind::kProject},
      {"RTF export", "{\\rtf1\\ansi ...}", FileKind::kChannelList},
      {"PNG picture", "\x89PNG\r\n\x1A\n....", FileKind::kPlanPicture},
      {"PDF picture", "%PDF-1.4\n", FileKind::kPlanPicture},
      {"SVG picture", "<?xml version=\"1.0\"?>\n<svg xmlns=", FileKind::kPlanPicture},
      {"a text", "hello\n", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The second argument is the whole file's size, which may exceed the bytes passed.
    EXPECT_EQ(KindOfContent(c.Bytes, c.Bytes.size()), c.Kind);
  }
  // Only the start of a device file is no device file.
  EXPECT_EQ(KindOfContent(std::string_view(device).substr(0, 100), device.size()), std::nullopt);
}

TEST(FileKindTest, ABareNameGetsItsKindsExtension) {
  const struct {
    const char* Path;
    FileKind Kind;
    const char* Expected;
  } cases[] = {
      {"/site/anlage1", FileKind::kProject, "/site/anlage1.cfg"},
      {"/site/anlage1", FileKind::kDeviceFile, "/site/anlage1.hex"},
      {"/site/anlage1", FileKind::kChannelList, "/site/anlage1.rtf"},
      {"/site/anlage1.txt", FileKind::kProject, "/site/anlage1.txt"},
      {"/site.d/anlage1", FileKind::kProject, "/site.d/anlage1.cfg"},
      {"MXV316CL.HEX", FileKind::kDeviceFile, "MXV316CL.HEX"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithKindExtension(c.Path, c.Kind), c.Expected) << c.Path;
}

}  // namespace
}  // namespace mxv

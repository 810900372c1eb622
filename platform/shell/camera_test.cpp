/*
 * Drives the camera screen through a real modal run, once left by a tap and once by a key, and
 * checks the result, the owner's state and the logged event. A record of the wrong size is tried
 * last.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/base/device_folder.h"
#include "platform/base/scratch_device.h"
#include "platform/shell/camera.h"
#include "platform/shell/shell_test_support.h"

namespace {

using shell_test::ShellTest;

class CameraTest : public ShellTest {
protected:
    static std::string Events() {
        std::ifstream in(DeviceFolderFile("events.jsonl"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Provides the folder in which Events() finds the log.
    ScratchDevice device_;
};

TEST_F(CameraTest, without_a_camera_the_screen_says_so_and_the_capture_ends_cancelled) {
    for (bool byKey : {false, true}) {
        SHCAMERACAPTURE capture{};
        capture.cbSize = kSHCAMERACAPTURESize;
        capture.hwndOwner = owner_;
        capture.StillQuality = CAMERACAPTURE_STILLQUALITY_NORMAL;
        capture.VideoTypes = CAMERACAPTURE_VIDEOTYPE_STANDARD;
        capture.Mode = CAMERACAPTURE_MODE_STILL;
        HRESULT result = E_FAIL;
        // SHCameraCapture blocks until the screen is left, so the tap or key comes from the step
        // handed to Drive along with the call.
        Drive([&] { result = SHCameraCapture(&capture); }, {[byKey] {
                  EXPECT_TRUE(Shows(u"No camera"));
                  if (byKey) {
                      Key(VK_RETURN);
                  } else {
                      Tap(120, 200);
                  }
              }});
        EXPECT_EQ(result, S_FALSE);
        Pump();
        EXPECT_FALSE(Shows(u"No camera"));
        EXPECT_TRUE(IsWindowEnabled(owner_));
    }
    const std::string events = Events();
    EXPECT_NE(events.find("{\"event\":\"camera\",\"mode\":0,\"camera\":false,\"result\":\"cancelled\"}"),
              std::string::npos)
        << events;
    SHCAMERACAPTURE wrong{};
    // Four bytes short of the 564 the call expects.
    wrong.cbSize = 560;
    EXPECT_EQ(SHCameraCapture(&wrong), E_INVALIDARG);
}

}  // namespace

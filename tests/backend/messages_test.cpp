/*
 * Checks that FormatErrorText prints printf-style text into a buffer of kErrorTextSize bytes and
 * cuts long text at 99 characters without writing past the buffer, and that ReportError shows one
 * modal box captioned Tarnlink with the error icon.
 */
#include <gtest/gtest.h>

#include <string>

#include "host_recorder.h"
#include "messages.h"

namespace {

TEST(FormatErrorText, FormatsIntoTheBoxBuffer) {
  char buffer[kErrorTextSize];
  // The return value is the length of the formatted text. Here that is 34: the 32-character prefix
  // plus "-1".
  EXPECT_EQ(FormatErrorText(buffer, "I2C Read error! ADL error code: %d", -1), 34);
  EXPECT_STREQ(buffer, "I2C Read error! ADL error code: -1");
  EXPECT_EQ(FormatErrorText(buffer, "%04x %x %s", 0x1A, 0xBEEF, "ok"), 12);
  EXPECT_STREQ(buffer, "001a beef ok");
}

TEST(FormatErrorText, CutsATextThatDoesNotFitWithoutWritingPastTheBuffer) {
  // The eight extra bytes are a guard zone filled with '#'. If any of them changes, something
  // wrote past kErrorTextSize.
  char buffer[kErrorTextSize + 8];
  memset(buffer, '#', sizeof buffer);
  const std::string longText(150, 'x');
  // A 150-character text is cut to 99 characters, so 99 characters and the terminator fill the box
  // buffer. The return value is the cut length, not the length the text would have had.
  EXPECT_EQ(FormatErrorText(buffer, "%s", longText.c_str()), 99);
  EXPECT_EQ(std::string(buffer), std::string(99, 'x'));
  for (size_t i = kErrorTextSize; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#');
}

TEST(ShowError, ShowsAModalBoxCaptionedTarnlinkWithTheErrorIcon) {
  HostRecorder host;
  ReportError("DPCD read error! ADL error code: %d", -1);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "DPCD read error! ADL error code: -1");
  EXPECT_EQ(host.boxes[0].caption, "Tarnlink");
  EXPECT_EQ(host.boxes[0].style, static_cast<UINT>(MB_ICONERROR));
}

}  // namespace

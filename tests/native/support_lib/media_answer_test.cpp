/*
 * Checks two ways of spotting a web page where media was expected: by the declared content type
 * and by the first bytes of the body.
 */
#include "support/media_answer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pellow::support {
namespace {

TEST(MediaAnswer, WebPageTypes) {
  for (const char* type : {"text/html", "TEXT/HTML; charset=gbk", " text/html ;x", "application/xhtml+xml"})
    EXPECT_TRUE(is_web_page_type(type)) << type;
  // text/htmlx shows that the whole type must match, not just its beginning.
  for (const char* type : {"", "audio/mpeg", "text/plain", "text/htmlx", "application/octet-stream", "text/xml"})
    EXPECT_FALSE(is_web_page_type(type)) << type;
}

TEST(MediaAnswer, WebPageStarts) {
  for (const char* start :
       {"<!DOCTYPE html>", "\xEF\xBB\xBF<html>", " \r\n\t<HTML lang=zh>", "<head>", "<body>", "<script>", "<Title>"})
    EXPECT_TRUE(starts_like_web_page(start)) << start;
  // The tag starts at byte 4, after binary data, so it must not count.
  const std::string mp3("\xFF\xFB\x90\x64<html>", 10);
  for (const std::string& start : {std::string("ID3\x04"), mp3, std::string("RIFF....WAVE"), std::string("<"),
                                   std::string("fLaC"), std::string("")})
    EXPECT_FALSE(starts_like_web_page(start)) << start;
}

}  // namespace
}  // namespace pellow::support

// A ZMODEM receiver's headers as the relay reads them from the caller's bytes, and what they tell
// of a transfer's progress: headers cut anywhere, forged ones, and the storms that end a transfer.
// A real rz's own first header: zmodem_rz_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote/zmodem_headers.h"

namespace {

using remote::ZHeader;
using remote::ZType;

// Hex headers as a receiver sends them (the CRC worked out once, by hand, for each).
const std::string kRinit = "**\x18" "B0100000023be50\r\x8a\x11";  // as lrzsz's rz sends it
const std::string kRpos0 = "**\x18" "B0900000000a87c\r\x8a";
const std::string kRpos4660 = "**\x18" "B09341200006367\r\x8a";
const std::string kAck100 = "**\x18" "B03640000007df1\r\x8a";

struct ReadCase {
  const char* name;
  std::vector<std::string> reads;
  std::vector<std::pair<ZType, uint32_t>> headers;
};

class ZHeaders : public testing::TestWithParam<ReadCase> {};

TEST_P(ZHeaders, WholeHeadersWithAGoodCrcAreRead) {
  remote::ZHeaderReader reader;
  std::vector<ZHeader> got;
  for (const std::string& r : GetParam().reads) reader.feed(r, got);
  std::vector<std::pair<ZType, uint32_t>> seen;
  for (const ZHeader& h : got) seen.emplace_back(h.type, h.position);
  EXPECT_EQ(seen, GetParam().headers);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZHeaders,
    testing::Values(
        ReadCase{"rinit", {kRinit}, {{ZType::rinit, 0x23000000}}},
        ReadCase{"rpos_and_ack", {kRpos0 + kAck100 + kRpos4660},
                 {{ZType::rpos, 0}, {ZType::ack, 100}, {ZType::rpos, 0x1234}}},
        ReadCase{"cut_everywhere", {"*", "*", "\x18", "B09", "3412", "00006367", "\r"},
                 {{ZType::rpos, 0x1234}}},
        ReadCase{"three_pads_and_junk_around", {"zz***\x18" "B0900000000a87c" "junk"},
                 {{ZType::rpos, 0}}},
        ReadCase{"upper_case_hex", {"**\x18" "B0900000000A87C"}, {{ZType::rpos, 0}}},
        ReadCase{"bad_crc", {"**\x18" "B0900000000a87d"}, {}},
        ReadCase{"cut_short_by_a_new_header", {"**\x18" "B0900" + kRpos0}, {{ZType::rpos, 0}}},
        ReadCase{"binary_header_not_read", {"*\x18" "A\x09\0\0\0\0xx"}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// Progress is what the caller acknowledges of the file; asking to start again without it, more
// often than a receiver does, is a storm.
TEST(ZProgress, AcknowledgedBytesCountAndRepeatsWithoutThemAreAStorm) {
  const ZHeader rinit{ZType::rinit, 0}, rpos0{ZType::rpos, 0};
  {
    remote::ZProgress p(1000);  // an ordinary transfer: ZRINIT twice, ZRPOS 0, acks, ZRINIT
    for (const ZHeader& h : {rinit, rinit, rpos0, ZHeader{ZType::ack, 400},
                             ZHeader{ZType::ack, 1000}, rinit})
      p.take(h);
    EXPECT_EQ(p.acknowledged(), 1000);
    EXPECT_FALSE(p.storm());
  }
  for (const ZHeader& repeated : {rinit, rpos0, ZHeader{ZType::nak, 0}}) {
    remote::ZProgress p(1000);
    p.take(rpos0);
    for (int i = 0; i < remote::ZProgress::kMostRepeats; ++i) p.take(repeated);
    EXPECT_FALSE(p.storm());
    p.take(repeated);
    EXPECT_TRUE(p.storm());
  }
  remote::ZProgress beyond(1000);  // a position past the file's end acknowledges nothing
  EXPECT_FALSE(beyond.take({ZType::ack, 5000}));
  EXPECT_EQ(beyond.acknowledged(), -1);
  remote::ZProgress creeping(1000);  // ZRPOS a byte further each time: progress, no storm
  for (uint32_t at = 0; at < 100; ++at) EXPECT_TRUE(creeping.take({ZType::rpos, at}));
  EXPECT_FALSE(creeping.storm());
}

}  // namespace

// The staging kit's converters of addresses and fixed-size texts, and the mask of a secret.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "cli/modes/kit/text_converters.h"

namespace skelder::cli::kit {
namespace {

using Four = std::array<std::uint8_t, 4>;

TEST(Ipv4ConverterTest, TextAndReadBack) {
  EXPECT_EQ(kIpv4Text.Text(Four{10, 0, 0, 1}), "10.0.0.1");
  EXPECT_EQ(kIpv4Text.Text(Four{0, 0, 0, 0}), "0.0.0.0");
  EXPECT_EQ(kIpv4Text.Text(Four{255, 255, 255, 255}), "255.255.255.255");

  // The staged files' reading: numbers in order up to the first that does not fit, each kept to
  // its low 8 bits; the bytes after the stop keep their values.
  struct Case {
    const char* text;
    Four bytes;
  } cases[] = {
      {"192.168.1.20", {192, 168, 1, 20}},
      {"10.0.1", {10, 0, 1, 0xEE}},
      {"256.1.2.3", {0, 1, 2, 3}},
      {"-1.+2.3.4", {255, 2, 3, 4}},
      {"99999999999999999999999.0.0.0", {255, 0, 0, 0}},
      {"1.2.3.4.5", {1, 2, 3, 4}},
      {"00:11:22:33", {0, 0xEE, 0xEE, 0xEE}},
      {"FE:80::1", {0xEE, 0xEE, 0xEE, 0xEE}},
      {"1..2.3", {1, 0xEE, 0xEE, 0xEE}},
      {"", {0xEE, 0xEE, 0xEE, 0xEE}},
  };
  for (const Case& c : cases) {
    Four field;
    field.fill(0xEE);
    EXPECT_TRUE(kIpv4Text.Read(c.text, field)) << c.text;
    EXPECT_EQ(field, c.bytes) << c.text;
  }
}

TEST(Ipv4ConverterTest, TypedAddressesAreTakenOnlyWhole) {
  for (const char* refused : {"", "1.2.3", "1.2.3.4.", "1.2.3.4.5", "1.2.3.256", "+1.2.3.4", " 1.2.3.4", "1.2.3.4 ",
                              "1..2.3", "1.2.3.-4", "1.2.3.4x", "a.b.c.d", "FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01",
                              "1.2.3.99999999999999999999"}) {
    Four field;
    field.fill(0xEE);
    EXPECT_FALSE(kIpv4Text.Parse(refused, field)) << refused;
    EXPECT_EQ(field, (Four{0xEE, 0xEE, 0xEE, 0xEE})) << refused;
  }
  EXPECT_EQ(TypedText(kIpv4Text, "10.0.0.1", Four{}), "10.0.0.1");
  EXPECT_EQ(TypedText(kIpv4Text, "255.255.255.255", Four{}), "255.255.255.255");
  EXPECT_EQ(TypedText(kIpv4Text, "010.001.0.9", Four{}), "10.1.0.9");
}

TEST(Ipv6TextTest, SixteenGroupsJoinedByColons) {
  std::array<std::uint8_t, 16> address{};
  EXPECT_TRUE(kIpv6Text.Parse("fe:80:0:0:0:0:0:0:0:0:0:0:0:0:0:1", address));
  EXPECT_EQ(kIpv6Text.Text(address), "FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01");
  for (const char* refused : {"fe80::1", "10.0.0.1", "FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00",
                              "FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01:02", "FE:80:00:00:00:00:00:00:00:00:00:00:00:00:00:100"}) {
    EXPECT_FALSE(kIpv6Text.Parse(refused, address)) << refused;
  }
}

TEST(BoundedTextConverterTest, FieldsUpToTheirFirstNulOrWhole) {
  std::array<std::uint8_t, 8> field = {'a', 'b', 'c', 0, 'x', 'y', 0, 0};
  EXPECT_EQ(kFieldText.Text(field), "abc");
  field = {'1', '2', '3', '4', '5', '6', '7', '8'};
  EXPECT_EQ(kFieldText.Text(field), "12345678");  // no terminator: the whole field, nothing more

  // Read: at most the field's size, the rest NUL-filled.
  EXPECT_TRUE(kFieldText.Read("xy", field));
  EXPECT_EQ(field, (std::array<std::uint8_t, 8>{'x', 'y', 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(kFieldText.Read("0123456789", field));
  EXPECT_EQ(kFieldText.Text(field), "01234567");
  EXPECT_TRUE(kFieldText.Read("", field));
  EXPECT_EQ(field, (std::array<std::uint8_t, 8>{}));

  // Typed: within the option's limit and the field; a longer word is refused, the field kept.
  const BoundedTextConverter five(5);
  field.fill('z');
  EXPECT_FALSE(five.Parse("123456", field));
  EXPECT_FALSE(kFieldText.Parse("123456789", field));
  EXPECT_EQ(field[0], 'z');
  EXPECT_EQ(TypedText(five, "12345", field), "12345");
  EXPECT_EQ(TypedText(kFieldText, "12345678", field), "12345678");
  EXPECT_EQ(TypedText(five, "", field, EmptyWord::kStagedEmpty), "");
}

TEST(MaskedSecretTest, EightAsterisksOrNothing) {
  std::array<std::uint8_t, 16> secret{};
  EXPECT_EQ(MaskedSecret(secret), "");
  secret[0] = 'k';
  EXPECT_EQ(MaskedSecret(secret), "********");
  secret.fill('s');
  EXPECT_EQ(MaskedSecret(secret), "********");
}

}  // namespace
}  // namespace skelder::cli::kit

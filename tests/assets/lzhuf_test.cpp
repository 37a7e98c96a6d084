/*
 * Checks LzhufDecode against streams from the test encoder LzhufEncode, against hand-built token
 * streams, and against the step-by-step reference decoder DecodeReference. Each stream starts with
 * a 32-bit little-endian size word. The decoder returns how many bytes its tokens produced, which
 * can pass the size when a final match overruns it, but it stores no more than the capacity it is
 * given. Buffers padded with 0xEE show that nothing past the stored prefix is written. The
 * decoder's window carries over between calls, so reference comparisons first run SyncWindows to
 * give both windows the same contents.
 */
#include "assets/lzhuf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "files/little_endian.h"
#include "lzhuf_encoder.h"
#include "lzhuf_reference.h"
#include "lzhuf_token_writer.h"
#include "sample_pictures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Uses the vector's whole length as the source size and out's whole length as the capacity, so
// callers choose how much may be stored by how they size out.
std::uint32_t Decode(const Bytes& stream, Bytes& out) {
  return LzhufDecode(stream.data(), static_cast<std::uint32_t>(stream.size()), out.data(),
                     static_cast<std::uint32_t>(out.size()));
}

// A fixed seed gives the same bytes on every run. The alphabet keeps values in 0..alphabet-1: 5
// allows only 0 to 4, which makes repeats the encoder can match.
Bytes RandomBytes(std::size_t n, std::uint32_t seed, int alphabet = 256) {
  std::mt19937 random(seed);
  Bytes bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % alphabet);
  return bytes;
}

Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

struct RoundTripCase {
  const char* name;
  Bytes input;
};

// The inputs cover empty and tiny streams, every byte value once, long runs, repeating text, short
// periods, and random data that is almost all literals.
std::vector<RoundTripCase> RoundTripCases() {
  Bytes repeated(10000, 0x41);
  Bytes words;
  for (int i = 0; i < 3000; ++i) {
    // The words cycle through 37 names, and every fifth one (i % 5 == 0) ends in a newline. For
    // example, i = 0 gives "word0\n" and i = 1 gives "word1 ".
    const std::string w = "word" + std::to_string(i % 37) + (i % 5 ? " " : "\n");
    words.insert(words.end(), w.begin(), w.end());
  }
  Bytes allValues(256);
  for (int i = 0; i < 256; ++i) allValues[i] = static_cast<std::uint8_t>(i);
  Bytes spaces(5000, ' ');
  // Past the first window, matches at every short distance (periods 1 to 9).
  Bytes periods = RandomBytes(5000, 7);
  // Each period p appends 700 bytes that cycle through p*16 .. p*16+p-1. For example, period 3
  // gives 48, 49, 50, 48, and so on.
  for (int period = 1; period <= 9; ++period) {
    for (int i = 0; i < 700; ++i)
      periods.push_back(static_cast<std::uint8_t>(period * 16 + i % period));
  }
  return {
      {"empty", {}},
      {"one byte", {0x7F}},
      {"two bytes", {0, 255}},
      {"short text", Text("abcabcabcabd")},
      {"every byte value", allValues},
      {"one byte repeated", repeated},
      {"spaces like the preset window", spaces},
      {"words", words},
      {"short periods after a window of noise", periods},
      // All literals: about 200000 symbols, several rebuilds of the tree.
      {"random", RandomBytes(200000, 1)},
      {"random small alphabet", RandomBytes(70000, 2, 5)},
      {"background 640x240", lzhuf::BackgroundBmp(640, 240, 256, 3)},
      {"background 89 colours", lzhuf::BackgroundBmp(640, 240, 89, 4)},
  };
}

TEST(LzhufRoundTrip, EncodedStreamsDecodeToTheirInputExactly) {
  for (const RoundTripCase& c : RoundTripCases()) {
    SCOPED_TRACE(c.name);
    const Bytes stream = LzhufEncode(c.input);
    // Four bytes is the size word alone, which even the empty input needs.
    ASSERT_GE(stream.size(), 4u);
    const std::uint32_t size = files::Get32(stream, 0);
    EXPECT_EQ(size, c.input.size());
    // 64 spare bytes of 0xEE past the input catch any store beyond the size, because the last
    // match may produce more than the size.
    Bytes out(c.input.size() + 64, 0xEE);
    EXPECT_EQ(Decode(stream, out), c.input.size());
    EXPECT_TRUE(std::equal(c.input.begin(), c.input.end(), out.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + c.input.size(), out.end(),
                            [](std::uint8_t b) { return b == 0xEE; }));
  }
}

TEST(LzhufRoundTrip, MatchesMakeRepetitiveInputsSmall) {
  const Bytes picture = lzhuf::BackgroundBmp(640, 240, 256, 3);
  EXPECT_LT(LzhufEncode(picture).size() * 3, picture.size() * 2);
  // 60-byte matches at distance 0: about 14 bits per 60 bytes.
  EXPECT_LT(LzhufEncode(Bytes(60000, 9)).size(), 2000u);
}

// Builds a stream from hand-picked tokens.
struct Token {
  int length;  // 0: a literal
  int value;   // the literal byte, or the match distance
};

// Writes the size word, then each token in order. Length 0 gives a literal of value; any other
// length gives a match of that length at distance value.
Bytes TokenStream(std::uint32_t size, const std::vector<Token>& tokens) {
  lzhuf::TokenWriter writer;
  lzhuf::StartStream(writer, size);
  for (const Token& t : tokens) {
    if (t.length == 0) {
      lzhuf::WriteLiteral(writer, static_cast<std::uint8_t>(t.value));
    } else {
      lzhuf::WriteMatch(writer, t.length, t.value);
    }
  }
  return lzhuf::FinishStream(writer);
}

struct TokenCase {
  const char* name;
  std::uint32_t size;
  std::vector<Token> tokens;
  Bytes expected;  // the stored bytes
  // This is the decoder's return value, which can exceed size when the last match runs past it:
  // size 5 with a 60-byte match gives 61.
  std::uint32_t produced;
};

TEST(LzhufDecode, HandMadeTokens) {
  // Distance 0 points at the byte just written, so "x" followed by a 60-byte match gives 60 more
  // "x". A match made before any output reads the preset spaces at both distance 4035 and distance
  // 100.
  const std::vector<TokenCase> cases = {
      {"distance 0 repeats the last byte", 61, {{0, 'x'}, {60, 0}}, Bytes(61, 'x'), 61},
      {"a first match reads preset spaces", 5, {{5, 4035}}, Text("     "), 5},
      {"a nearer first match also reads spaces", 4, {{3, 100}, {0, 'q'}}, Text("   q"), 4},
      {"distance 1 repeats a pair", 8, {{0, 'a'}, {0, 'b'}, {6, 1}}, Text("abababab"), 8},
      {"a match ending past the size stores only the size",
       5,
       {{0, 'a'}, {60, 0}},
       Bytes(5, 'a'),
       61},
      {"decoding stops at the first token that reaches the size",
       2,
       {{0, '1'}, {0, '2'}, {0, '3'}},
       Text("12"),
       2},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes stream = TokenStream(c.size, c.tokens);
    // The capacity passed is c.size, so the 70 bytes of 0xEE after it must stay untouched even
    // when produced overruns the size.
    Bytes out(c.size + 70, 0xEE);
    EXPECT_EQ(
        LzhufDecode(stream.data(), static_cast<std::uint32_t>(stream.size()), out.data(), c.size),
        c.produced);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + c.size), c.expected);
    EXPECT_TRUE(std::all_of(out.begin() + c.size, out.end(), [](auto b) { return b == 0xEE; }));
  }
}

TEST(LzhufDecode, FarthestMatchReadsTheOldestByteOfTheWindow) {
  std::vector<Token> tokens;
  Bytes expected;
  // 4096 literals fill the whole window; a match at distance 4095 then reaches back to the first
  // literal, so the last 3 bytes repeat the first 3. The i / 256 term stops the values from
  // repeating every 256 bytes.
  for (int i = 0; i < 4096; ++i) {
    tokens.push_back({0, (i * 7 + i / 256) & 0xFF});
    expected.push_back(static_cast<std::uint8_t>(tokens.back().value));
  }
  tokens.push_back({3, 4095});
  expected.insert(expected.end(), expected.begin(), expected.begin() + 3);
  Bytes out(expected.size());
  EXPECT_EQ(Decode(TokenStream(4099, tokens), out), 4099u);
  EXPECT_EQ(out, expected);
}

TEST(LzhufDecode, ZeroSizeReturnsZeroAndStoresNothing) {
  Bytes out(16, 0xEE);
  // Each stream reads as size zero: four zero bytes, four zero bytes with data after them, an
  // empty stream, and a 2-byte stream whose missing size bytes read as zero.
  const Bytes streams[] = {{0, 0, 0, 0}, {0, 0, 0, 0, 0xFF, 0x12}, {}, {0, 0}};
  for (const Bytes& stream : streams) {
    EXPECT_EQ(Decode(stream, out), 0u);
    EXPECT_EQ(out, Bytes(16, 0xEE));
  }
}

TEST(LzhufDecode, SameStreamTwiceGivesTheSameBytes) {
  const Bytes input = lzhuf::BackgroundBmp(200, 100, 47, 9);
  const Bytes stream = LzhufEncode(input);
  Bytes first(input.size()), second(input.size());
  Decode(stream, first);
  // Decoding another stream changes what the decoder carries between calls. A different second
  // result would show that this stream depends on that leftover state.
  Decode(TokenStream(3, {{0, 1}, {0, 2}, {0, 3}}), second);  // something else in between
  Decode(stream, second);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, input);
}

TEST(LzhufDecode, CapacityBelowTheSizeStoresOnlyThePrefix) {
  const Bytes input = lzhuf::BackgroundBmp(64, 64, 256, 5);
  const Bytes stream = LzhufEncode(input);
  for (std::size_t capacity :
       {std::size_t{0}, std::size_t{1}, std::size_t{1000}, input.size() - 1}) {
    SCOPED_TRACE(capacity);
    Bytes out(capacity + 8, 0xEE);
    // The return stays input.size() at every capacity, even 0: decoding runs to the size and only
    // the first capacity bytes are stored.
    EXPECT_EQ(LzhufDecode(stream.data(), static_cast<std::uint32_t>(stream.size()), out.data(),
                          static_cast<std::uint32_t>(capacity)),
              input.size());
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + capacity, input.begin()));
    EXPECT_EQ(Bytes(out.begin() + capacity, out.end()), Bytes(8, 0xEE));
  }
}

// Gives the reference decoder's window the same unpreset end as the
// program's decoder has, by decoding one stream that writes all of it.
void SyncWindows(lzhuf::ReferenceWindow& window) {
  // Both decoders decode the same stream, so their windows receive the same writes.
  const Bytes stream = LzhufEncode(RandomBytes(60, 99));
  Bytes out(60);
  Decode(stream, out);
  lzhuf::DecodeReference(stream, out, window);
}

TEST(LzhufDecode, TruncatedStreamStopsAtTheSizeWithZeroBits) {
  const Bytes input = lzhuf::BackgroundBmp(160, 42, 256, 6);
  const Bytes stream = LzhufEncode(input);
  // The cuts keep the size word only, one byte of bits, a third of the stream, and all but the
  // last byte. Missing bits read as zero, so decoding still runs until the size is reached.
  for (std::size_t keep : {std::size_t{4}, std::size_t{5}, stream.size() / 3, stream.size() - 1}) {
    SCOPED_TRACE(keep);
    const Bytes cut(stream.begin(), stream.begin() + keep);
    Bytes out(input.size(), 0), expected(input.size(), 0);
    lzhuf::ReferenceWindow window;
    SyncWindows(window);
    const std::uint32_t produced = Decode(cut, out);
    EXPECT_GE(produced, input.size());
    // The result can be up to 59 past the size, because the last token may be a match that
    // overruns it.
    EXPECT_LE(produced, input.size() + 59);
    EXPECT_EQ(lzhuf::DecodeReference(cut, expected, window), produced);
    EXPECT_EQ(out, expected);
    // The first token is whole in any cut that keeps 4 bytes of bits.
    if (keep >= 8) {
      EXPECT_EQ(out[0], input[0]);
    }
  }
}

TEST(LzhufDecode, OnlyACutStreamReadsPastItsEnd) {
  const Bytes input = lzhuf::BackgroundBmp(160, 42, 256, 6);
  const Bytes whole = LzhufEncode(input);
  Bytes padded = whole;
  // Sixteen bytes of 0xFF follow the whole stream; readPastEnd stays false because the size is
  // reached before the data runs out.
  padded.insert(padded.end(), 16, 0xFF);
  struct Case {
    const char* name;
    Bytes stream;
    bool readPastEnd;
  };
  const Case cases[] = {
      {"whole", whole, false},
      {"with bytes after it", padded, false},
      {"last byte cut", Bytes(whole.begin(), whole.end() - 1), true},
      {"cut in half", Bytes(whole.begin(), whole.begin() + whole.size() / 2), true},
      {"size word only", Bytes(whole.begin(), whole.begin() + 4), true},
      {"size zero", {0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(input.size());
    const LzhufOutcome outcome =
        LzhufDecodeWithOutcome(c.stream.data(), static_cast<std::uint32_t>(c.stream.size()),
                               out.data(), static_cast<std::uint32_t>(out.size()));
    EXPECT_EQ(outcome.readPastEnd, c.readPastEnd);
    // The outcome's produced count must equal the plain decoder's return in every case, cut or
    // whole.
    EXPECT_EQ(outcome.produced, Decode(c.stream, out));
  }
}

// Any bytes at all decode exactly as the plain step-by-step decoder does,
// including what the unpreset end of the window carries between calls.
TEST(LzhufDecode, GarbageDecodesAsTheReferenceDecoderDoes) {
  std::mt19937 random(11);
  lzhuf::ReferenceWindow window;
  SyncWindows(window);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    Bytes stream = RandomBytes(random() % 600, random());
    if (stream.size() >= 4) {
      stream[2] = stream[3] = 0;  // sizes below 64 KiB keep the rounds short
    }
    // A capacity of up to 69999 can fall on either side of a size word below 64 KiB, so both the
    // stored-prefix case and the whole case occur.
    const std::uint32_t capacity = random() % 70000;
    // Both buffers have four extra 0xEE bytes past the capacity and are compared whole, which
    // catches any store beyond the capacity.
    Bytes out(capacity + 4, 0xEE), expected(capacity + 4, 0xEE);
    const std::uint32_t produced =
        LzhufDecode(stream.data(), static_cast<std::uint32_t>(stream.size()), out.data(), capacity);
    EXPECT_EQ(produced,
              lzhuf::DecodeReference(stream, std::span(expected).first(capacity), window));
    EXPECT_EQ(out, expected);
  }
}

TEST(LzhufDecode, SourceShorterThanItsSizeWordReadsZeros) {
  Bytes out(300, 0xEE);
  // One byte of size word: 200 bytes to make from nothing but zero bits.
  const Bytes stream = {200};
  Bytes expected(300, 0xEE);
  lzhuf::ReferenceWindow window;
  SyncWindows(window);
  const std::uint32_t produced =
      LzhufDecode(stream.data(), 1, out.data(), static_cast<std::uint32_t>(out.size()));
  EXPECT_EQ(produced, lzhuf::DecodeReference(stream, expected, window));
  // The result is at least 200, since decoding runs until the size is reached.
  EXPECT_GE(produced, 200u);
  EXPECT_EQ(out, expected);
}

}  // namespace

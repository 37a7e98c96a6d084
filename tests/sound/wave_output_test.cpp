// The device side of the sound: open, refill, pause, resume and close, with
// the test playing the wave driver.
#include <gtest/gtest.h>

#include <vector>

#include "fake_core.h"
#include "sound/mixer.h"
#include "sound/module_player.h"
#include "sound/wave_output.h"
#include "sound_fixture.h"

namespace {

using Names = std::vector<std::string>;
// The tests never read through this handle; they pass it to SoundOpen and expect it back as the
// owner of the warning box.
HWND const Window = reinterpret_cast<HWND>(0x77);

class WaveOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSound(); }
  // Closing before the reset releases whatever a test opened or allocated, so the allocation list
  // starts empty; tests that run several rounds call TearDown themselves to start each one fresh.
  void TearDown() override {
    SoundClose();
    ResetSound();
  }

  // The driver hands the buffer back.
  static void Done(WAVEHDR* header = Wave.block) {
    // The header goes in the first message parameter, where a driver's WOM_DONE carries it, and
    // the message names the device the mixer currently holds.
    WaveCallback(Wave.device.load(), WOM_DONE, 0, reinterpret_cast<DWORD_PTR>(header), 0);
  }
  // While the program waits, a driver that holds the buffer hands it back.
  static void ReturnWhileWaiting() {
    fake::State().onSleep = [] {
      // Only a buffer still out is returned, so later sleeps in the same wait, or in a later
      // pause, do nothing.
      if (Wave.bufferOut.load() != 0) Done();
    };
  }
  static void ClearCalls() {
    fake::State().calls.clear();
    fake::State().written.clear();
  }
  // A module whose music is a steady ramp, so that its position can be read off.
  void LoadRamp() {
    music::Module module;
    std::vector<std::int8_t> ramp(60000);
    // A sawtooth from -100 to 99 (i = 250 gives -50), so blocks taken at different play positions
    // differ.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int8_t>(i % 200 - 100);
    module.samples.push_back({"ramp", ramp, 64, 0, 1});
    module.order = {0};
    module.patterns.push_back(music::EmptyPattern(4));
    module.patterns[0].rows[0][0] = {430, 1, 12, 255};  // one byte a sample
    bytes = music::WriteModule(module);
    ASSERT_EQ(0, ModLoadBytes(bytes.data(), static_cast<DWORD>(bytes.size())));
    ASSERT_EQ(0, ModStart());
  }
  std::vector<std::uint8_t> bytes;
};

TEST_F(WaveOutputTest, OpenPlaysOneBufferOfSilence) {
  ASSERT_EQ(0, SoundOpen(Window, 1));
  const fake::Core& core = fake::State();
  EXPECT_EQ((Names{"open", "prepare", "write"}), fake::Names());
  EXPECT_EQ(WAVE_MAPPER, core.deviceId);
  EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&WaveCallback), core.callback);
  EXPECT_EQ(CALLBACK_FUNCTION, core.flags);
  EXPECT_EQ(WAVE_FORMAT_PCM, core.format.wFormatTag);
  EXPECT_EQ(1, core.format.nChannels);
  EXPECT_EQ(8000u, core.format.nSamplesPerSec);
  EXPECT_EQ(8000u, core.format.nAvgBytesPerSec);
  EXPECT_EQ(1, core.format.nBlockAlign);
  EXPECT_EQ(8, core.format.wBitsPerSample);
  EXPECT_EQ(0, core.format.cbSize);
  for (const fake::Call& call : core.calls) {
    if (call.name != "open") {
      EXPECT_EQ(WAVEHDR_DEVICE_SIZE, call.size) << call.name;
    }
  }
  EXPECT_EQ(Wave.block, core.calls[2].header);
  // The header and its 1024 data bytes share one allocation, the data starting right after the
  // header; with the music block that makes the two allocations counted below.
  EXPECT_EQ(reinterpret_cast<char*>(Wave.block + 1), Wave.block->lpData);
  EXPECT_EQ(1024u, Wave.block->dwBufferLength);
  EXPECT_EQ(std::vector<BYTE>(1024, 128), core.written[0]);
  EXPECT_EQ(1, Wave.soundEverOpened);
  EXPECT_EQ(2u, core.allocations.size());
}

TEST_F(WaveOutputTest, VoiceCountIsCappedAt32) {
  ASSERT_EQ(0, SoundOpen(Window, 40));
  EXPECT_EQ(32, Mixer.voiceCount);
}

TEST_F(WaveOutputTest, OnlyDoneRefills) {
  ASSERT_EQ(0, SoundOpen(Window, 1));
  ClearCalls();
  // WOM_OPEN, WOM_CLOSE and an unknown message 0 make no driver calls; each WOM_DONE writes
  // exactly one block, even when two arrive back to back.
  for (UINT message : {WOM_OPEN, WOM_CLOSE, 0u}) {
    WaveCallback(Wave.device.load(), message, 0, reinterpret_cast<DWORD_PTR>(Wave.block), 0);
  }
  EXPECT_TRUE(fake::State().calls.empty());
  Done();
  Done();
  EXPECT_EQ((Names{"write", "write"}), fake::Names());
}

TEST_F(WaveOutputTest, MusicJoinsOnceLoadedAndStarted) {
  ASSERT_EQ(0, SoundOpen(Window, 1));
  LoadRamp();
  const std::vector<BYTE> first(Mixer.musicBlock, Mixer.musicBlock + 1024);
  Done();
  EXPECT_EQ(first, fake::State().written.back());
  EXPECT_EQ(1024, Mixer.musicReadPos);
}

TEST_F(WaveOutputTest, LoadingBeforeOpenStaysSilent) {
  // A borrowed music block lets the load and start render with no device open; taking it away
  // before SoundOpen means the refill after opening writes silence (128) rather than the ramp.
  std::vector<BYTE> block(MUSIC_BLOCK_SIZE);
  Mixer.musicBlock = block.data();
  LoadRamp();
  Mixer.musicBlock = nullptr;
  ASSERT_EQ(0, SoundOpen(Window, 1));
  Done();
  EXPECT_EQ(std::vector<BYTE>(1024, 128), fake::State().written.back());
}

TEST_F(WaveOutputTest, PauseClosesAndResumeContinuesTheMusic) {
  ASSERT_EQ(0, SoundOpen(Window, 1));
  LoadRamp();
  Done();
  const BYTE* block = Mixer.musicBlock;
  // The first refill took bytes 0..1023, so the block to expect after the resume is 1024..2047.
  const std::vector<BYTE> expected(block + 1024, block + 2048);
  ClearCalls();

  // The buffer in flight comes back during the wait.
  ReturnWhileWaiting();
  // Pausing sleeps once for 200 ms, during which the driver returns the buffer, then unprepares
  // and closes the device and drops the device handle.
  SoundActivate(WA_INACTIVE);
  EXPECT_EQ(1, Wave.soundStopped.load());
  EXPECT_EQ((Names{"sleep", "unprepare", "close"}), fake::Names());
  EXPECT_EQ(200u, fake::State().calls[0].value);
  EXPECT_EQ(nullptr, Wave.device.load());

  ClearCalls();
  SoundActivate(WA_ACTIVE);
  EXPECT_EQ((Names{"open", "prepare", "write"}), fake::Names());
  EXPECT_EQ(Wave.block, fake::State().calls[1].header) << "the same header again";
  EXPECT_EQ(0, Wave.soundStopped.load());
  EXPECT_EQ(expected, fake::State().written.back()) << "the music goes on where it stopped";

  ClearCalls();
  SoundActivate(WA_ACTIVE);  // already open
  EXPECT_TRUE(fake::State().calls.empty());
  SoundActivate(WA_INACTIVE);
  // A second pause with no device only sleeps: there is nothing to unprepare or close.
  SoundActivate(WA_INACTIVE);
  EXPECT_EQ((Names{"sleep", "unprepare", "close", "sleep"}), fake::Names());
  EXPECT_EQ(nullptr, Wave.device.load());
}

TEST_F(WaveOutputTest, ResumeThatCannotReopenStaysStoppedAndTriesAgain) {
  ASSERT_EQ(0, SoundOpen(Window, 1));
  ReturnWhileWaiting();
  SoundActivate(WA_INACTIVE);
  ClearCalls();
  // With the reopen refused, the resume stops after the open call, keeps soundStopped at 1 and
  // shows no warning; the next activation tries the open again.
  fake::State().openResult = MMSYSERR_ERROR;
  SoundActivate(WA_ACTIVE);
  EXPECT_EQ((Names{"open"}), fake::Names());
  EXPECT_EQ(1, Wave.soundStopped.load());
  fake::State().openResult = MMSYSERR_NOERROR;
  SoundActivate(2);  // any non-zero word resumes
  EXPECT_EQ((Names{"open", "open", "prepare", "write"}), fake::Names());
  EXPECT_EQ(0, fake::Count("message"));
}

TEST_F(WaveOutputTest, FailedFirstOpenWarnsOnceAndNeverRetries) {
  fake::State().openResult = MMSYSERR_NODRIVER;
  // A first open that fails returns -1, shows one warning box and leaves soundEverOpened at 0;
  // from then on activations never try to open again, as the open count of 1 below shows.
  EXPECT_EQ(-1, SoundOpen(Window, 1));
  const fake::Core& core = fake::State();
  EXPECT_EQ((Names{"open", "message"}), fake::Names());
  EXPECT_EQ(u"Failed to open waveform output device.", core.messageText);
  EXPECT_FALSE(core.messageHadCaption);
  EXPECT_EQ(MB_ICONWARNING, core.messageType);
  EXPECT_EQ(Window, core.messageOwner);
  EXPECT_EQ(1, Wave.soundStopped.load());
  EXPECT_EQ(0, Wave.soundEverOpened);

  // The module still loads and renders its first block.
  LoadRamp();
  EXPECT_EQ(1, Mixer.musicOn.load());

  fake::State().openResult = MMSYSERR_NOERROR;
  for (int i = 0; i < 3; ++i) {
    SoundActivate(WA_ACTIVE);
    SoundActivate(WA_INACTIVE);
  }
  EXPECT_EQ(1, fake::Count("open"));
  EXPECT_EQ(1, fake::Count("message"));
  SoundClose();
  EXPECT_EQ(0, fake::Count("close"));
  EXPECT_TRUE(fake::State().allocations.empty()) << "both buffers released";
  EXPECT_EQ(nullptr, Mixer.musicBlock);
  EXPECT_EQ(nullptr, Wave.block);
}

TEST_F(WaveOutputTest, MissingBuffersFailLikeAMissingDevice) {
  for (int failing = 0; failing < 2; ++failing) {
    ResetSound();
    // failAllocation takes 0 and then 1; in either case SoundOpen fails before any open, keeps
    // none of the allocations and shows the same warning as a missing device.
    fake::State().failAllocation = failing;
    EXPECT_EQ(-1, SoundOpen(Window, 1)) << failing;
    EXPECT_EQ((Names{"message"}), fake::Names());
    EXPECT_TRUE(fake::State().allocations.empty());
    EXPECT_EQ(nullptr, Mixer.musicBlock);
    EXPECT_EQ(nullptr, Wave.block);
    std::vector<std::uint8_t> module = BuildMarkerModule(MarkerSong{});
    ASSERT_EQ(0, ModLoadBytes(module.data(), static_cast<DWORD>(module.size())));
    EXPECT_EQ(-1, ModStart()) << "nothing to render into";
    SoundClose();
  }
}

TEST_F(WaveOutputTest, FailedWriteStopsUntilPauseAndResume) {
  fake::State().writeResult = MMSYSERR_ERROR;
  EXPECT_EQ(-1, SoundOpen(Window, 1));
  // A failed first write unprepares the header but leaves the device open and shows no warning,
  // unlike a failed open.
  EXPECT_EQ((Names{"open", "prepare", "write", "unprepare"}), fake::Names());
  EXPECT_EQ(1, Wave.soundStopped.load());
  EXPECT_EQ(0, Wave.soundEverOpened);
  EXPECT_NE(nullptr, Wave.device.load()) << "the device stays open";
  EXPECT_EQ(0, fake::Count("message"));

  // A later write failure on an established device.
  TearDown();
  ASSERT_EQ(0, SoundOpen(Window, 1));
  fake::State().writeResult = MMSYSERR_ERROR;
  ClearCalls();
  Done();
  // A write refused during a refill unprepares and stops; only a pause followed by a resume, which
  // reopens, gets the sound going again.
  EXPECT_EQ((Names{"write", "unprepare"}), fake::Names());
  EXPECT_EQ(1, Wave.soundStopped.load());
  fake::State().writeResult = MMSYSERR_NOERROR;
  SoundActivate(WA_INACTIVE);
  SoundActivate(WA_ACTIVE);
  EXPECT_EQ(0, Wave.soundStopped.load());
  EXPECT_EQ("write", fake::Names().back());
}

TEST_F(WaveOutputTest, ActivationBeforeOpenOnlyWaits) {
  // Before any open, becoming active does nothing and going inactive only sleeps.
  SoundActivate(WA_ACTIVE);
  SoundActivate(WA_INACTIVE);
  EXPECT_EQ((Names{"sleep"}), fake::Names());
  EXPECT_EQ(1, Wave.soundStopped.load());
}

TEST_F(WaveOutputTest, CloseStopsWaitsClosesAndFreesEverything) {
  ASSERT_EQ(0, SoundOpen(Window, 2));
  // The voice samples come from LocalAlloc because the close frees them along with the two
  // buffers, leaving the allocation list empty and voice 0 cleared.
  BYTE* samples = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, 8));
  ASSERT_EQ(0, StartEffectVoice(samples, 0, 8, VOICE_LOOP));
  ClearCalls();
  ReturnWhileWaiting();
  SoundClose();
  EXPECT_EQ((Names{"sleep", "unprepare", "close"}), fake::Names());
  EXPECT_EQ(1, Wave.soundStopped.load());
  EXPECT_TRUE(fake::State().allocations.empty());
  EXPECT_EQ(nullptr, Mixer.effectVoices[0].data);
  EXPECT_EQ(0, Mixer.effectVoices[0].flags.load());
}

// The close waits on for a buffer that comes back late, tries again while
// the device refuses, and keeps the block (and the voices the mix reads)
// when the driver never gives the buffer back; a later close frees them.
TEST_F(WaveOutputTest, CloseNeverFreesABlockTheDriverHolds) {
  struct Case {
    const char* what;
    int returnAfterPolls;  // -1: never
    std::vector<MMRESULT> closeResults;
    Names expected;
    bool kept;
  };
  const Case cases[] = {
      {"back within the wait", 0, {}, {"sleep", "unprepare", "close"}, false},
      {"back two polls late", 2, {}, {"sleep", "sleep", "sleep", "unprepare", "close"}, false},
      {"close refused once",
       0,
       {MMSYSERR_ERROR},
       {"sleep", "unprepare", "close", "sleep", "close"},
       false},
      {"never back", -1, {}, {}, true},
  };
  for (const Case& c : cases) {
    TearDown();
    ASSERT_EQ(0, SoundOpen(Window, 1)) << c.what;
    BYTE* samples = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, 8));
    ASSERT_EQ(0, StartEffectVoice(samples, 0, 8, VOICE_LOOP));
    ClearCalls();
    fake::State().closeResults = c.closeResults;
    // onSleep gets a lambda with no captures, so the per-case values reach it through statics that
    // are reset each round.
    static int sleeps;
    static int returnAt;
    sleeps = 0;
    returnAt = c.returnAfterPolls;
    fake::State().onSleep = [] {
      // Returns the buffer on the sleep whose index equals returnAt: with 2, sleeps 0 and 1 pass
      // and the third returns it, giving three sleeps before the unprepare.
      if (returnAt >= 0 && sleeps++ == returnAt && Wave.bufferOut.load() != 0) Done();
    };
    SoundClose();
    // Cleared so that later sleeps, including those of the next round's TearDown, no longer return
    // buffers.
    fake::State().onSleep = nullptr;
    if (c.kept) {
      EXPECT_EQ(0, fake::Count("close")) << c.what << ": never closed under the driver";
      // The close gives up after a fixed number of sleeps set by the wait and poll constants, and
      // leaves the device open.
      EXPECT_EQ(static_cast<int>(1 + SOUND_RETURN_WAIT_MS / SOUND_RETURN_POLL_MS),
                fake::Count("sleep"))
          << c.what << ": the wait is bounded";
      EXPECT_NE(nullptr, Wave.block) << c.what;
      EXPECT_NE(nullptr, Mixer.effectVoices[0].data) << c.what;
      // Three allocations stay: the wave block, the music block and the voice's samples.
      EXPECT_EQ(3u, fake::State().allocations.size()) << c.what;
      // The buffer comes back at last; the next close frees everything.
      Done();
      ClearCalls();
      // Once the buffer is back, this close sleeps once and closes without an unprepare, then
      // frees everything.
      SoundClose();
      EXPECT_EQ((Names{"sleep", "close"}), fake::Names()) << c.what;
    } else {
      EXPECT_EQ(c.expected, fake::Names()) << c.what;
    }
    EXPECT_EQ(nullptr, Wave.device.load()) << c.what;
    EXPECT_EQ(nullptr, Wave.block) << c.what;
    EXPECT_TRUE(fake::State().allocations.empty()) << c.what;
  }
}

}  // namespace

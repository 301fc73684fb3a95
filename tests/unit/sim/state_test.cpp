// The lasting state is shared by the processes that use one host at once: no change is lost.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <span>

#include "hostile_objects.h"
#include "node_requests.h"
#include "sim/state.h"
#include "sim_host_fixture.h"

namespace skelder::testing {
namespace {

const std::string kHost = TenGigNodeHost("{}", 2);

using StateTest = SimHostTest;

constexpr std::uint32_t kWrites = 200;

// The state's lock file is the simulator's own: anything else planted at its name (refused by the
// trusted-file rule) stops every change of this process, rather than letting it change the state
// without the lock, and nothing is written to or through the planted object.
TEST_F(StateTest, APlantedLockFileStopsChangesInsteadOfGoingUnlocked) {
  UseHost(TenGigNodeHost(R"({"nvram": {"size": 4096}})"));
  ASSERT_TRUE(sim::StateStore(root_).Set("hoxx", "before", 1));
  platform::testing::ForEachPlantedAt(root_, "/sim/state/.lock", "planted\n", [&](const platform::testing::PlantedAt& at) {
    sim::StateStore store(root_);
    EXPECT_FALSE(store.Set("hoxx", "key", 2));
    const std::uint8_t byte = 0x5A;
    EXPECT_FALSE(store.WriteImage("hoxx", "nvram.bin", 0, std::span<const std::uint8_t>(&byte, 1)));
    EXPECT_EQ(store.Get("hoxx", "key"), nlohmann::json()) << "nothing changed";
    EXPECT_EQ(store.Get("hoxx", "before"), 1) << "what was stored reads as before";
    platform::testing::ExpectUntouched(at, "planted\n");
  });
  sim::StateStore again(root_);
  EXPECT_TRUE(again.Set("hoxx", "after", 3)) << "a lock of its own again";
  const std::uint8_t byte = 0x5A;
  EXPECT_TRUE(again.WriteImage("hoxx", "nvram.bin", 0, std::span<const std::uint8_t>(&byte, 1)));
}

TEST_F(StateTest, TwoProcessesChangingOneAdapterAtOnceLoseNothing) {
  UseHost(kHost);
  // Both processes start from this process's backend, with what it has read already.
  std::uint32_t value = 0;
  ASSERT_EQ(ReadNodeRegister("vmnic0", 0x10, &value), 0);
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    if (children[c] == 0) {
      ::alarm(60);
      char start;
      if (::read(go[0], &start, 1) != 1) ::_exit(3);
      const char* node = c == 0 ? "vmnic0" : "vmnic1";
      for (std::uint32_t i = 0; i < kWrites; ++i) {
        if (WriteNodeRegister(node, 0x1000 * (c + 1) + 4 * i, i + 1) != 0) ::_exit(1);
      }
      ::_exit(0);
    }
  }
  ::close(go[0]);
  ASSERT_EQ(::write(go[1], "gg", 2), 2);
  ::close(go[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  // A fresh backend reads what both wrote.
  platform::SetHostRoot("");
  platform::SetHostRoot(root_);
  std::uint32_t kept = 0;
  for (std::uint32_t c = 0; c < 2; ++c) {
    for (std::uint32_t i = 0; i < kWrites; ++i) {
      ASSERT_EQ(ReadNodeRegister("vmnic0", 0x1000 * (c + 1) + 4 * i, &value), 0);
      kept += value == i + 1 ? 1 : 0;
    }
  }
  EXPECT_EQ(kept, 2 * kWrites);
  // Nothing of the temporary files is left.
  std::vector<std::string> names;
  platform::SetHostRoot("");
  ASSERT_TRUE(platform::ScanDir((root_ + "/sim/state/hoxx").c_str(), &names));
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "settings.json"}));
}

TEST_F(StateTest, AProcessSeesTheChangesOfAnother) {
  UseHost(kHost);
  std::uint32_t value = 0;
  ASSERT_EQ(ReadNodeRegister("vmnic0", 0x20, &value), 0);
  ASSERT_EQ(value, 0u);
  pid_t child = ::fork();
  if (child == 0) ::_exit(WriteNodeRegister("vmnic0", 0x20, 9) == 0 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(ReadNodeRegister("vmnic0", 0x20, &value), 0);
  EXPECT_EQ(value, 9u) << "not the value this process read before";
}

// The register words a process finds in the lasting state are the settings a write keeps: an
// unsigned number under "register.0x" and lower-case digits without a leading zero. Other keys
// leave the register as the chip has it; a write replaces a word and is read back at once.
TEST_F(StateTest, StoredRegisterWordsAreTheKeysAWriteKeeps) {
  UseHost(kHost);
  const std::uint32_t addresses[] = {0x20, 0x24, 0x28, 0x2c, 0x30, 0x0};
  std::uint32_t chip[6] = {};
  for (int i = 0; i < 6; ++i) ASSERT_EQ(ReadNodeRegister("vmnic0", addresses[i], &chip[i]), 0);
  WriteFile(root_ + "/sim/state/hoxx/settings.json",
            R"({"register.0x20": 5, "register.0x0024": 6, "register.0X28": 7, "register.0x2c": "8",
                "register.0x30": -1, "register.0x100000030": 9, "register.0x0": 10})");
  // A fresh backend, which reads the settings anew.
  platform::SetHostRoot("");
  platform::Geteuid();
  platform::SetHostRoot(root_);
  const std::uint32_t expected[] = {5, chip[1], chip[2], chip[3], chip[4], 10};
  for (int i = 0; i < 6; ++i) {
    std::uint32_t value = 0;
    ASSERT_EQ(ReadNodeRegister("vmnic0", addresses[i], &value), 0);
    EXPECT_EQ(value, expected[i]) << std::hex << addresses[i];
  }
  ASSERT_EQ(WriteNodeRegister("vmnic1", 0x24, 11), 0);
  std::uint32_t value = 0;
  ASSERT_EQ(ReadNodeRegister("vmnic0", 0x24, &value), 0);
  EXPECT_EQ(value, 11u);
  ASSERT_EQ(ReadNodeRegister("vmnic0", 0x20, &value), 0);
  EXPECT_EQ(value, 5u);
}

// A read keeps its image open (or missing) for the next read of it: another process's write in
// place is seen at once, and once the state moved (a change by any process) the image is opened
// again, so a file laid out anew is read, a removed one fails and one put back is read. Reads of
// two images in turn each read their own.
TEST_F(StateTest, AnImageIsOpenedAgainOnceTheStateMoved) {
  UseHost(TenGigNodeHost(R"({"nvram": {"size": 4096, "fill": 0}})"));
  const std::string folder = root_ + "/sim/state/hoxx";
  WriteFile(folder + "/other.bin", "\x31\x32");
  sim::StateStore store(root_);
  sim::StateStore other(root_);
  const auto byte_of = [&](const char* image, std::size_t offset) {
    std::uint8_t b = 0xEE;
    return store.ReadImage("hoxx", image, offset, {&b, 1}) ? int{b} : -1;
  };
  EXPECT_EQ(byte_of("nvram.bin", 0), 0);
  EXPECT_EQ(byte_of("other.bin", 1), 0x32);
  EXPECT_EQ(byte_of("nvram.bin", 4095), 0);
  EXPECT_EQ(byte_of("nvram.bin", 4096), -1) << "beyond its end";
  const std::uint8_t written = 0x11;
  ASSERT_TRUE(other.WriteImage("hoxx", "nvram.bin", 0, std::span<const std::uint8_t>(&written, 1)));
  EXPECT_EQ(byte_of("nvram.bin", 0), 0x11);
  EXPECT_EQ(byte_of("other.bin", 0), 0x31);

  WriteFile(folder + "/nvram.new", "\x22");
  ASSERT_EQ(::rename((folder + "/nvram.new").c_str(), (folder + "/nvram.bin").c_str()), 0);
  ASSERT_TRUE(other.Set("hoxx", "moved", 1));
  EXPECT_EQ(byte_of("nvram.bin", 0), 0x22) << "the file laid out anew";
  ASSERT_EQ(::unlink((folder + "/nvram.bin").c_str()), 0);
  ASSERT_TRUE(other.Set("hoxx", "moved", 2));
  EXPECT_EQ(byte_of("nvram.bin", 0), -1) << "gone";
  EXPECT_EQ(byte_of("nvram.bin", 0), -1);
  EXPECT_EQ(byte_of("other.bin", 1), 0x32);
  WriteFile(folder + "/nvram.bin", "\x33");
  ASSERT_TRUE(other.Set("hoxx", "moved", 3));
  EXPECT_EQ(byte_of("nvram.bin", 0), 0x33) << "back";
}

// What a store found of an adapter without settings, or of an image's size, holds only while
// the state does not move: a change by this store or by another one is seen by the next ask.
// Sizes are kept apart by adapter and image, and settings by adapter.
TEST_F(StateTest, WhatWasFoundIsAskedAgainOnceTheStateMoved) {
  UseHost(TenGigNodeHost(R"({"nvram": {"size": 4096}})"));
  const std::string folder = root_ + "/sim/state/hoxx";
  sim::StateStore store(root_);
  sim::StateStore other(root_);
  EXPECT_EQ(store.Get("hoxx", "key"), nlohmann::json());
  EXPECT_EQ(store.Get("hoxx", "key"), nlohmann::json()) << "asked twice at one stamp";
  EXPECT_EQ(store.Get("none", "key"), nlohmann::json());
  ASSERT_TRUE(other.Set("hoxx", "key", 4));
  EXPECT_EQ(store.Get("hoxx", "key"), 4) << "another store's change";
  EXPECT_EQ(store.Get("none", "key"), nlohmann::json()) << "another adapter has none";
  EXPECT_EQ(store.Get("hoxx", "other"), nlohmann::json());
  ASSERT_TRUE(store.Set("none", "key", 5));
  EXPECT_EQ(store.Get("none", "key"), 5) << "its own change";

  EXPECT_EQ(store.ImageSize("hoxx", "nvram.bin"), std::optional<std::size_t>(4096));
  EXPECT_EQ(store.ImageSize("hoxx", "small.bin"), std::nullopt);
  WriteFile(folder + "/small.bin", "abc");
  EXPECT_EQ(store.ImageSize("hoxx", "small.bin"), std::nullopt) << "kept while the state holds";
  EXPECT_EQ(store.ImageSize("hoxx", "nvram.bin"), std::optional<std::size_t>(4096));
  ASSERT_TRUE(other.Set("hoxx", "moved", 1));
  EXPECT_EQ(store.ImageSize("hoxx", "small.bin"), std::optional<std::size_t>(3)) << "asked again";
  EXPECT_EQ(store.ImageSize("none", "small.bin"), std::nullopt) << "another adapter's image";
  EXPECT_EQ(store.ImageSize("hoxx", "nvram.bin"), std::optional<std::size_t>(4096));
  EXPECT_EQ(store.ImageSize("hoxx", "small.bin"), std::optional<std::size_t>(3));
  ASSERT_EQ(::unlink((folder + "/small.bin").c_str()), 0);
  ASSERT_TRUE(store.Set("hoxx", "moved", 2));
  EXPECT_EQ(store.ImageSize("hoxx", "small.bin"), std::nullopt) << "gone after its own change";
}

}  // namespace
}  // namespace skelder::testing

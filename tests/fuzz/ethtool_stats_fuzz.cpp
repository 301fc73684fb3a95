// The drivers' ethtool statistics answers with any content: the counter count of the driver
// information, the counters and their names (each answer may report a count of its own and
// fails when the input says so), read into every statistics record for each driver the name
// tables know and one they do not. A driver counts past the library's bound are not read, and
// no record's version word is written.
//
// Input: one byte choosing the driver, then per answer (information, counters, names) a verdict
// byte (bit 0: the answer fails; bit 1: a count above the library's bound is taken whole) and a
// 32-bit count, else taken modulo 65 (a run matches every counter against the name tables, so
// long lists would cost a run milliseconds and teach nothing a short one does not); the rest is
// the counters' and names' bytes, used again from the start when it runs out.
#include <linux/ethtool.h>
#include <linux/sockios.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "host_replies.h"
#include "platform/backend.h"
#include "vykmapi/base/adapter_record.h"
#include "vykmapi/entries/stats_readers.h"

using skelder::fuzz::Check;

namespace {

constexpr const char* kDrivers[] = {"ruvd", "pwf2", "pwf2x", "other"};

struct Answer {
  bool fails = false;
  std::uint32_t count = 0;
};

class StatisticsReplies : public skelder::fuzz::NodeReplies {
 public:
  // Without bytes the answers are zeros.
  StatisticsReplies(const Answer (&answers)[3], const std::uint8_t* bytes, std::size_t size)
      : bytes_(size > 0 ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>(1, 0)) {
    std::copy(std::begin(answers), std::end(answers), answers_);
  }
  const char* Name() const override { return "fuzz statistics node"; }

 private:
  int Request(unsigned long request, std::uint8_t* record) override {
    if (request != SIOCETHTOOL || record == nullptr) return Fail(EOPNOTSUPP);
    std::uint32_t cmd = 0;
    std::memcpy(&cmd, record, sizeof cmd);
    switch (cmd) {
      case ETHTOOL_GDRVINFO: {
        if (answers_[0].fails) return Fail(EIO);
        auto* info = reinterpret_cast<ethtool_drvinfo*>(record);
        info->n_stats = answers_[0].count;
        return 0;
      }
      case ETHTOOL_GSTATS: {
        if (answers_[1].fails) return Fail(EIO);
        // The caller's buffer holds the count it asked for; a driver writes no further.
        auto* stats = reinterpret_cast<ethtool_stats*>(record);
        const std::uint32_t n = std::min(stats->n_stats, answers_[1].count);
        Fill(reinterpret_cast<std::uint8_t*>(stats->data), std::size_t{n} * 8);
        stats->n_stats = answers_[1].count;
        return 0;
      }
      case ETHTOOL_GSTRINGS: {
        if (answers_[2].fails) return Fail(EIO);
        auto* names = reinterpret_cast<ethtool_gstrings*>(record);
        const std::uint32_t n = std::min(names->len, answers_[2].count);
        Fill(names->data, std::size_t{n} * ETH_GSTRING_LEN);
        names->len = answers_[2].count;
        return 0;
      }
      default:
        return Fail(EOPNOTSUPP);
    }
  }

  static int Fail(int error) {
    errno = error;
    return -1;
  }
  void Fill(std::uint8_t* out, std::size_t n) {
    while (n > 0) {
      const std::size_t at = next_ % bytes_.size();
      const std::size_t k = std::min(n, bytes_.size() - at);
      std::memcpy(out, bytes_.data() + at, k);
      out += k;
      n -= k;
      next_ += k;
    }
  }

  Answer answers_[3];
  std::vector<std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHead = 1 + 3 * 5;
  if (size < kHead) return 0;
  skelder::fuzz::PrivateHostRoot();
  Answer answers[3];
  for (int i = 0; i < 3; ++i) {
    const std::uint8_t* a = data + 1 + 5 * i;
    answers[i].fails = (a[0] & 1) != 0;
    std::memcpy(&answers[i].count, a + 1, sizeof answers[i].count);
    if ((a[0] & 2) == 0 || answers[i].count <= kMaxEthtoolStats) answers[i].count %= 65;
  }
  StatisticsReplies replies(answers, data + kHead, size - kHead);
  skelder::platform::ScopedBackend scoped(replies);

  AdapterRecord rec{};
  std::strcpy(rec.service_name, "vmnic2");
  std::strcpy(rec.driver_name, kDrivers[data[0] % 4]);
  rec.info.nic_type = kNicGigabit;
  rec.fd = -1;
  const bool readable = !answers[0].fails && !answers[1].fails && !answers[2].fails &&
                        answers[0].count <= kMaxEthtoolStats;

  for (std::uint64_t version : {1u, 2u}) {
    VYK_PLOR_STATISTICS st{};
    st.version = version;
    const int ok = EthtoolGetStats(&rec, &st);
    Check(ok == (readable ? 1 : 0), "the counters are read exactly when every answer came");
    Check(st.version == version, "the version word is not a counter");
  }
  VYK_GEN_STATISTICS gen{};
  gen.version = 3;
  VYK_ETH_STATISTICS eth{};
  eth.version = 3;
  Check(EthtoolGetNicStatisticsV3(&rec, &gen, &eth) == (readable ? 1 : 0), "version 3 as the basic record");
  Check(gen.version == 3 && eth.version == 3, "version words stay");
  EthtoolGetNicStatisticsV3(&rec, nullptr, &eth);
  EthtoolGetNicStatisticsV3(&rec, &gen, nullptr);
  VYK_GEN_STATISTICS_64 gen64{};
  VYK_ETH_STATISTICS_64 eth64{};
  Check(EthtoolGetNicStatistics64(&rec, &gen64, &eth64) == (readable ? 1 : 0), "64-bit records as the basic one");
  return 0;
}

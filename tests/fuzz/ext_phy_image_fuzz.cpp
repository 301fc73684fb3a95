// The external PHY firmware download over a PHY that answers from the input: byte 0 chooses the
// routine (the whole download of an image, or one method over the data), bytes 1 to 8 are the
// port's two external PHY configuration words, bytes 9 and 10 the count of answer bytes that
// follow; the rest is the image or the method's data. MII reads answer the answer bytes in turn
// (wrapping), writes and the driver's commands succeed, and after a budget of requests every
// request fails, so each wait and each method ends.

#include <linux/sockios.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host_replies.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/ten_gig/ext_phy_access.h"
#include "vykmapi/ten_gig/ext_phy_fw.h"

namespace {

constexpr int kBudget = 4000;
constexpr std::size_t kMailboxDataLimit = 256;  // the mailbox methods wait per 4-byte group

class PhyReplies : public skelder::fuzz::HostReplies {
 public:
  PhyReplies(int fd, const std::uint8_t* answers, std::size_t size) : fd_(fd), answers_(answers, answers + size) {}
  const char* Name() const override { return "fuzz external PHY"; }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    if (fd != fd_) return HostReplies::Ioctl(fd, request, arg);
    if (budget_-- <= 0) {
      errno = EIO;
      return -1;
    }
    if (request == SIOCGMIIREG) {
      auto* mii = reinterpret_cast<MiiRequest*>(static_cast<InterfaceRequest*>(arg)->inline_data);
      mii->val_out = Next();
    }
    return 0;
  }

 private:
  std::uint16_t Next() {
    if (answers_.empty()) return 0;
    const std::uint8_t low = answers_[at_++ % answers_.size()];
    const std::uint8_t high = answers_[at_++ % answers_.size()];
    return static_cast<std::uint16_t>(low | high << 8);
  }

  int fd_;
  std::vector<std::uint8_t> answers_;
  std::size_t at_ = 0;
  int budget_ = kBudget;
};

std::uint32_t Word(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 11) return 0;
  static skelder::platform::FakeClock clock;  // the PHY's pauses pass at once
  skelder::platform::SetClock(&clock);
  const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  const std::size_t answer_count = std::min<std::size_t>(size - 11, data[9] | data[10] << 8);
  PhyReplies replies(fd, data + 11, answer_count);
  {
    skelder::platform::ScopedBackend scoped(replies);
    AdapterRecord rec{};
    std::strcpy(rec.service_name, "vmnic20");
    rec.ext_phy_config = Word(data + 1);
    rec.ext_phy2_config = Word(data + 5);
    PhyFwCtx ctx;
    ctx.fd = fd;
    ctx.prtad = rec.ext_phy_config & 0xFF;
    rec.phy_ctx = &ctx;
    FillInterfaceRequest(&ctx.mii, rec.service_name, nullptr);
    const std::uint8_t* rest = data + 11 + answer_count;
    const std::size_t rest_size = size - 11 - answer_count;
    std::vector<std::uint8_t> bytes(rest, rest + rest_size);
    switch (data[0] % 5) {
      case 0: phyfw_flash_download(&rec, bytes.data(), static_cast<std::uint32_t>(bytes.size())); break;
      case 1:
        bytes.resize(std::max<std::size_t>(bytes.size(), kSfx7101VersionEnd));
        phyfw_sfx7101_flash_download(&rec, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        break;
      case 2:
        bytes.resize(std::min(bytes.size(), kMailboxDataLimit));
        phyfw_pzya_flash_download(&rec, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        break;
      case 3:
        bytes.resize(std::min(bytes.size(), kMailboxDataLimit));
        phyfw_pzyb_flash_download(&rec, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        break;
      default:
        bytes.resize(kPelrRomSize);
        phyfw_pelr_flash_download(&rec, bytes.data(), kPelrRomSize);
        break;
    }
  }
  ::close(fd);
  skelder::platform::SetClock(nullptr);
  return 0;
}

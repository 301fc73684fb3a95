// The simulated host backend: driver nodes and datagram sockets are descriptors of the backend's
// own table (descriptors.h) whose requests the simulated drivers answer; management connections
// run the management driver models; host facts come from the description. Everything else goes
// to the real host below the host root.

#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/sockios.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/driver_paths.h"
#include "sim/backend/descriptors.h"
#include "sim/backend/signature_check.h"
#include "sim/bytes.h"
#include "sim/journal.h"
#include "sim/loader.h"
#include "sim/models/mgmt_model.h"
#include "sim/models/node_model.h"
#include "sim/models/storage_node.h"

namespace skelder::sim {
namespace {

using platform::HostBackend;

constexpr std::size_t kIfNameSize = 16;
constexpr std::size_t kIfDataOffset = 16;
constexpr std::uint64_t kFirstInstanceId = 0x1000;

int Fail(int error) {
  errno = error;
  return -1;
}

std::string_view InterfaceName(const void* ifreq) {
  const char* name = static_cast<const char*>(ifreq);
  return std::string_view(name, strnlen(name, kIfNameSize));
}

// The node name when `path` is "<dir>/<name>".
bool NodeName(std::string_view path, std::string_view dir, std::string_view* name) {
  if (path.size() <= dir.size() + 1 || path.compare(0, dir.size(), dir) != 0 || path[dir.size()] != '/') return false;
  std::string_view rest = path.substr(dir.size() + 1);
  if (rest.find('/') != std::string_view::npos) return false;
  *name = rest;
  return true;
}

class SimBackend final : public platform::Backend {
 public:
  SimBackend(std::string root, std::unique_ptr<Host> host)
      : host_(std::move(host)),
        state_(root),
        faults_(host_->faults),
        cut_short_(host_->cut_short, host_->root),
        ctx_{*host_, state_, faults_} {}
  SimBackend(const SimBackend&) = delete;
  SimBackend& operator=(const SimBackend&) = delete;

  const char* Name() const override { return "sim"; }

  void WillWrite(platform::LastingWrite kind, std::string_view what) override { cut_short_.WillWrite(kind, what); }

  int Open(const char* host_path, int flags, mode_t mode) override {
    static constexpr std::string_view kNicNodes = platform::kNicNodeDir;
    static constexpr std::string_view kStorageNodes = platform::kStorageNodeDir;
    const std::string_view path = host_path;
    std::string_view name;
    if (NodeName(path, kNicNodes, &name)) return OpenNicNode(name);
    if (NodeName(path, kStorageNodes, &name)) return OpenStorageNode(name, host_path, flags, mode);
    return HostBackend().Open(host_path, flags, mode);
  }

  // An interface's driver node, as Open hands it out for "<dir>/<name>": its status (NullStat)
  // is a character device's and it keeps no status flags.
  int OpenOwnNode(std::string_view dir, std::string_view name) override {
    static constexpr std::string_view kNicNodes = platform::kNicNodeDir;
    if (dir != kNicNodes || name.empty() || name.find('/') != std::string_view::npos ||
        !S_ISCHR(NullStat().st_mode)) {
      return kNotOwnNode;
    }
    return OpenNicNode(name);
  }

  // Every descriptor of the table is ended here, whichever backend handed it out.
  int Close(int fd) override {
    const SimDescriptor* d = FindSimDescriptor(fd);
    if (d == nullptr) return HostBackend().Close(fd);
    // A storage node whose close fails stays open.
    if (d->kind == SimDescriptor::kStorageNode && d->owner == this) {
      if (const Fault* f = faults_.Hit({d->storage->node}, "close")) return Fail(FaultErrno(*f));
    }
    CloseSimDescriptor(fd);
    return 0;
  }

  int Ioctl(int fd, unsigned long request, void* arg) override {
    const SimDescriptor* found = Own(fd);
    if (found == nullptr) return HostBackend().Ioctl(fd, request, arg);
    const SimDescriptor d = *found;
    if (arg == nullptr) return Fail(EFAULT);
    if (d.kind == SimDescriptor::kStorageNode) {
      int rc = storage_node::Dispatch(ctx_, *d.storage, request, static_cast<std::uint8_t*>(arg));
      return rc < 0 ? Fail(-rc) : 0;
    }
    auto* ifreq = static_cast<std::uint8_t*>(arg);
    std::string_view name = InterfaceName(ifreq);
    if (d.kind == SimDescriptor::kNicNode) {
      // The node answers requests that name its own interface (the one it was found by).
      if (name != d.fn->interface) return Fail(ENODEV);
      return NicRequest(*d.fn, request, ifreq);
    }
    Function* fn = host_->FindInterface(name);
    if (fn == nullptr) return Fail(ENODEV);
    return SocketRequest(*fn, request, ifreq);
  }

  // A descriptor of this host has the status of /dev/null (a character device), taken once.
  int Fstat(int fd, struct stat* st) override {
    if (Own(fd) == nullptr) return HostBackend().Fstat(fd, st);
    *st = NullStat();
    return 0;
  }

  // Requests on this host's descriptors never wait: they keep no status flags.
  int SetStatusFlags(int fd, int flags) override {
    if (Own(fd) != nullptr) return 0;
    return HostBackend().SetStatusFlags(fd, flags);
  }

  int Socket(int domain, int type, int protocol) override {
    if (domain != AF_INET || (type & 0xF) != SOCK_DGRAM) return HostBackend().Socket(domain, type, protocol);
    return Register({SimDescriptor::kSocket, nullptr, nullptr});
  }

  int Uname(struct utsname* name) override {
    std::memset(name, 0, sizeof *name);
    const HostFacts& f = host_->facts;
    std::snprintf(name->sysname, sizeof name->sysname, "%s", f.sysname.c_str());
    std::snprintf(name->nodename, sizeof name->nodename, "%s", f.hostname.c_str());
    std::snprintf(name->release, sizeof name->release, "%s", f.kernel_release.c_str());
    std::snprintf(name->version, sizeof name->version, "#1 SMP");
    std::snprintf(name->machine, sizeof name->machine, "%s", f.machine.c_str());
    return 0;
  }

  uid_t Geteuid() override { return static_cast<uid_t>(host_->facts.euid); }

  int Gethostname(char* name, std::size_t size) override {
    const std::string& h = host_->facts.hostname;
    if (size <= h.size()) return Fail(ENAMETOOLONG);
    std::memcpy(name, h.c_str(), h.size() + 1);
    return 0;
  }

  std::time_t Time() override {
    if (host_->facts.time != 0) return static_cast<std::time_t>(host_->facts.time);
    return static_cast<std::time_t>(platform::NowMicroseconds() / 1000000);
  }

  int MgmtInit(const vmk_MgmtApiSignature* signature, std::uint64_t cookie, vmk_MgmtUserHandle* handle) override {
    *handle = 0;
    std::string name(signature->name.string, strnlen(signature->name.string, sizeof signature->name.string));
    const MgmtDriverModel* model = FindMgmtModel(name.c_str());
    if (model == nullptr) return VMK_NOT_FOUND;
    Connection c{model, {}};
    if (model->is_instance != nullptr) {
      for (Function* fn : host_->functions) {
        if (model->is_instance(*fn)) c.instances.push_back(fn);
      }
    }
    if (!ModelLoaded(*host_, *model)) return VMK_NOT_FOUND;
    if (const Fault* f = faults_.Hit({model->signature}, "init")) return FaultRc(*f);
    std::string mismatch = CompareSignature(*signature, cookie, *model);
    if (!mismatch.empty()) {
      std::fprintf(stderr, "simulated host: vmk_MgmtUserInit(%s): %s\n", model->signature, mismatch.c_str());
      return VMK_BAD_PARAM;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    vmk_MgmtUserHandle h = next_handle_++;
    connections_.emplace(h, std::move(c));
    *handle = h;
    return VMK_OK;
  }

  int MgmtGetInstances(vmk_MgmtUserHandle handle, vmk_MgmtInstances* list) override {
    const Connection* c = FindConnection(handle);
    if (c == nullptr) return VMK_INVALID_HANDLE;
    if (const Fault* f = faults_.Hit({c->model->signature}, "instances")) return FaultRc(*f);
    std::memset(list, 0, sizeof *list);
    if (c->model->is_instance == nullptr) {
      list->numInstances = 1;
      list->instanceId[0] = 0;
      PutText(list->instanceName[0].string, 0, sizeof(vmk_Name), c->model->signature);
      return VMK_OK;
    }
    std::size_t n = std::min<std::size_t>(c->instances.size(), VMK_MGMT_MAX_INSTANCES);
    // A driver with more instances than the list holds still reports its whole count.
    list->numInstances = static_cast<std::uint8_t>(std::min<std::size_t>(c->instances.size(), 255));
    for (std::size_t i = 0; i < n; ++i) {
      list->instanceId[i] = kFirstInstanceId + i;
      const Function& fn = *c->instances[i];
      PutText(list->instanceName[i].string, 0, sizeof(vmk_Name),
              c->model->instance_name != nullptr ? c->model->instance_name(fn) : fn.interface);
    }
    return VMK_OK;
  }

  int MgmtInvoke(vmk_MgmtUserHandle handle, std::uint64_t instance_id, std::uint64_t callback_id,
                 std::uint32_t param_count, void* const* params) override {
    const Connection* c = FindConnection(handle);
    if (c == nullptr) return VMK_INVALID_HANDLE;
    const MgmtDriverModel& model = *c->model;
    // The last row of the id, as the driver's table declares it.
    const CallbackShape* shape = nullptr;
    for (std::size_t i = model.table.size(); i > 0 && shape == nullptr; --i) {
      if (model.table[i - 1].id == callback_id) shape = &model.table[i - 1];
    }
    if (shape == nullptr || param_count != shape->param_count) return VMK_BAD_PARAM;
    for (std::uint32_t i = 0; i < param_count; ++i) {
      if (params[i] == nullptr && shape->sizes[i] != 0) return VMK_BAD_PARAM;
    }
    if (Journal().enabled()) Journal().Record(model.signature, instance_id, callback_id, param_count, shape->sizes, params);
    Function* fn = nullptr;
    if (model.is_instance != nullptr) {
      if (instance_id < kFirstInstanceId || instance_id - kFirstInstanceId >= c->instances.size()) return VMK_NO_INSTANCE;
      fn = c->instances[instance_id - kFirstInstanceId];
    } else if (instance_id != 0) {
      return VMK_NO_INSTANCE;
    }
    const Fault* f = nullptr;
    if (!faults_.empty()) {
      std::string request = "callback." + std::to_string(callback_id);
      f = fn != nullptr ? faults_.Hit({fn->interface, fn->adapter->name, model.signature}, request)
                        : faults_.Hit({model.signature}, request);
    }
    if (f != nullptr && f->effect == Fault::Effect::kDriverStatus && model.status_field != nullptr && param_count == 1) {
      PutU32(params[0], model.status_field(callback_id), static_cast<std::uint32_t>(f->value));
      return VMK_OK;
    }
    if (f != nullptr) return FaultRc(*f);
    for (const CallbackRow& row : model.callbacks) {
      if (row.id != callback_id) continue;
      MgmtCall call{ctx_, model, fn, instance_id, param_count, params};
      return row.handler(call);
    }
    return VMK_NOT_IMPLEMENTED;
  }

  int MgmtDestroy(vmk_MgmtUserHandle handle) override {
    std::lock_guard<std::mutex> lock(mutex_);
    bool known = connections_.erase(handle) == 1;
    if (handle == last_handle_) last_connection_ = nullptr;
    Journal().RecordDestroy(handle, known);
    return known ? VMK_OK : VMK_INVALID_HANDLE;
  }

 private:
  struct Connection {
    const MgmtDriverModel* model;
    std::vector<Function*> instances;
  };

  const struct stat& NullStat() {
    if (!null_stat_taken_.load(std::memory_order_acquire)) {
      std::call_once(null_stat_once_, [this] {
        if (::stat("/dev/null", &null_stat_) != 0) {
          null_stat_ = {};
          null_stat_.st_mode = S_IFCHR | 0666;
        }
        null_stat_taken_.store(true, std::memory_order_release);
      });
    }
    return null_stat_;
  }

  static int FaultRc(const Fault& f) { return f.effect == Fault::Effect::kRc ? f.value : VMK_FAILURE; }

  static int FaultErrno(const Fault& f) {
    if (f.effect == Fault::Effect::kErrno) return f.value;
    if (f.effect == Fault::Effect::kBusy) return EBUSY;
    return EIO;
  }

  int Register(SimDescriptor d) {
    d.owner = this;
    return OpenSimDescriptor(d);
  }

  // The descriptor when this backend handed it out and it is open.
  const SimDescriptor* Own(int fd) const {
    const SimDescriptor* d = FindSimDescriptor(fd);
    return d != nullptr && d->owner == this ? d : nullptr;
  }

  // Calls come in runs on one connection: the one found last is tried first.
  const Connection* FindConnection(vmk_MgmtUserHandle handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (last_connection_ != nullptr && handle == last_handle_) return last_connection_;
    auto it = connections_.find(handle);
    if (it == connections_.end()) return nullptr;
    last_handle_ = handle;
    last_connection_ = &it->second;
    return last_connection_;
  }

  int OpenNicNode(std::string_view name) {
    Function* fn = host_->FindInterface(name);
    if (fn == nullptr || NodeModelFor(*fn) == nullptr) return Fail(ENOENT);
    if (!faults_.empty()) {
      if (const Fault* f = faults_.Hit({fn->interface, fn->adapter->name}, "open")) return Fail(FaultErrno(*f));
    }
    return Register({SimDescriptor::kNicNode, fn, nullptr});
  }

  // A storage driver's node exists when the driver has a port on it; otherwise the path is an
  // ordinary host path (missing, or whatever file the host folder holds there).
  int OpenStorageNode(std::string_view name, const char* host_path, int flags, mode_t mode) {
    const StorageNodeModel* model = FindStorageNodeModel(name);
    if (model == nullptr || !storage::DriverLoaded(*host_, model->node, model->family, model->protocol, true)) {
      return HostBackend().Open(host_path, flags, mode);
    }
    if (const Fault* f = faults_.Hit({model->node}, "open")) return Fail(FaultErrno(*f));
    return Register({SimDescriptor::kStorageNode, nullptr, model});
  }

  // SIOCETHTOOL, SIOCDEVPRIVATE and the MII requests, on a node or on a socket. The request's
  // name and place are worked out only for the faults and the journal.
  int NicRequest(Function& fn, unsigned long request, std::uint8_t* ifreq) {
    const NicNodeModel* model = NodeModelFor(fn);
    if (model == nullptr) return Fail(EOPNOTSUPP);
    std::uint8_t* record = nullptr;
    const NodeRequest* row = nullptr;
    const char* prefix = nullptr;
    std::uint64_t code = 0;
    bool named_by_row = true;  // else by its code
    switch (request) {
      case SIOCETHTOOL:
        record = AddressAt(ifreq, kIfDataOffset);
        if (record == nullptr) return Fail(EFAULT);
        code = GetU32(record, 0);
        row = model->ethtool.Find(static_cast<std::uint32_t>(code));
        prefix = "ethtool.";
        break;
      case SIOCDEVPRIVATE:
        record = AddressAt(ifreq, kIfDataOffset);
        if (record == nullptr) return Fail(EFAULT);
        code = GetU32(record, 0);
        row = model->private_commands.Find(static_cast<std::uint32_t>(code));
        prefix = "private.";
        named_by_row = false;
        break;
      case SIOCGMIIPHY:
      case SIOCGMIIREG:
      case SIOCSMIIREG:
        record = ifreq + kIfDataOffset;
        code = request;
        row = model->mii.Find(static_cast<std::uint32_t>(request));
        prefix = "mii.";
        break;
      default:
        return Fail(ENOTTY);
    }
    const bool journal = Journal().enabled();
    if (faults_.empty() && !journal) {
      if (row == nullptr) return Fail(EOPNOTSUPP);
      NodeCall call{ctx_, fn, ifreq};
      int rc = row->handler(call, record);
      return rc < 0 ? Fail(-rc) : 0;
    }
    std::string name = prefix;
    name += row != nullptr && named_by_row ? std::string(row->name) : std::to_string(code);
    Access access = row != nullptr && row->aim != nullptr ? row->aim->of(record) : Access{};
    int rc = -EOPNOTSUPP;
    if (const Fault* f = faults_.Hit({fn.interface, fn.adapter->name}, name, access)) {
      rc = -FaultErrno(*f);
    } else if (row != nullptr) {
      NodeCall call{ctx_, fn, ifreq};
      rc = row->handler(call, record);
    }
    if (journal) {
      Journal().RecordNode({fn.interface, name, access.sub, access.address.value_or(access.offset.value_or(0)),
                            access.length, rc < 0 ? rc : 0});
    }
    return rc < 0 ? Fail(-rc) : 0;
  }

  // Interface requests of the host's IP stack, and driver requests that name an interface.
  int SocketRequest(Function& fn, unsigned long request, std::uint8_t* ifreq) {
    const char* name = nullptr;
    for (const SocketRequestName& r : SocketRequests()) {
      if (r.request == request) name = r.name;
    }
    if (name == nullptr) return NicRequest(fn, request, ifreq);
    if (!faults_.empty()) {
      if (const Fault* f = faults_.Hit({fn.interface, fn.adapter->name}, name)) return Fail(FaultErrno(*f));
    }
    std::uint8_t* data = ifreq + kIfDataOffset;
    switch (request) {
      case SIOCGIFADDR:
      case SIOCGIFNETMASK: {
        if (!fn.ipv4.present) return Fail(EADDRNOTAVAIL);
        sockaddr_in sin{};
        sin.sin_family = AF_INET;
        const auto& bytes = request == SIOCGIFADDR ? fn.ipv4.address : fn.ipv4.netmask;
        std::memcpy(&sin.sin_addr, bytes.data(), bytes.size());
        std::memcpy(data, &sin, sizeof sin);
        return 0;
      }
      case SIOCGIFFLAGS: {
        short flags = IFF_UP | IFF_BROADCAST | IFF_MULTICAST | (fn.port->link.up ? IFF_RUNNING : 0);
        std::memcpy(data, &flags, sizeof flags);
        return 0;
      }
      default:
        return 0;  // flags changes are accepted and change nothing
    }
  }

  std::unique_ptr<Host> host_;
  StateStore state_;
  FaultSet faults_;
  CutShort cut_short_;
  SimContext ctx_;
  std::mutex mutex_;
  std::once_flag null_stat_once_;
  std::atomic<bool> null_stat_taken_{false};
  struct stat null_stat_ {};
  std::unordered_map<vmk_MgmtUserHandle, Connection> connections_;
  vmk_MgmtUserHandle last_handle_ = 0;
  const Connection* last_connection_ = nullptr;
  vmk_MgmtUserHandle next_handle_ = 0x7100;
};

}  // namespace
}  // namespace skelder::sim

namespace skelder::platform {

std::unique_ptr<Backend> MakeSimBackend(const std::string& host_root, std::string* error) {
  sim::LoadResult loaded = sim::LoadHost(host_root);
  if (!loaded.host) {
    *error = loaded.error;
    loaded.host = std::make_unique<sim::Host>();
    loaded.host->root = host_root;
  }
  return std::make_unique<sim::SimBackend>(host_root, std::move(loaded.host));
}

}  // namespace skelder::platform

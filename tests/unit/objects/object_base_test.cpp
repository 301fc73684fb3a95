#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "objects/base/dv_obj_ptr.h"
#include "objects/base/dv_plor_obj.h"
#include "objects/base/dv_plor_obj_imp.h"
#include "test_host.h"

namespace skelder::objects {
namespace {

using runtime::testing::ReadFile;

// A facade over the implementation base, with the implementation at hand.
struct Node {
  DvPlorObjImp* imp = nullptr;
  DvPlorObj facade;
  Node(std::uint32_t type, const std::string& id, Node* parent = nullptr)
      : facade(imp = new DvPlorObjImp(&facade, type)) {
    if (parent != nullptr) facade.SetParent(&parent->facade);
    facade.SetId(id);
  }
};

// The usual CRC-32 register starts at all ones; the handle's starts at 0, which is zlib's
// crc32 continued from the value 0xFFFFFFFF.
std::uint32_t ExpectedHandle(const std::string& path) {
  return static_cast<std::uint32_t>(
      ::crc32(0xFFFFFFFFul, reinterpret_cast<const Bytef*>(path.data()), static_cast<uInt>(path.size())));
}

class ObjectBaseTest : public runtime::testing::HostRootTest {};

// Facade classes of no implementation: one, one below it and another.
class FacadeOne : public DvPlorObj {
 public:
  FacadeOne() : DvPlorObj(nullptr) {}
};
class FacadeBelowOne final : public FacadeOne {};
class FacadeOther final : public DvPlorObj {
 public:
  FacadeOther() : DvPlorObj(nullptr) {}
};

TEST(FacadeAsTest, TheClassItselfOneBelowItAnotherAndNone) {
  FacadeOne one;
  FacadeBelowOne below;
  FacadeOther other;
  DvPlorObj* const asBase[] = {&one, &below, &other};
  EXPECT_EQ(FacadeAs<FacadeOne>(asBase[0]), &one);
  EXPECT_EQ(FacadeAs<FacadeOne>(asBase[1]), static_cast<FacadeOne*>(&below)) << "a class below the one asked";
  EXPECT_EQ(FacadeAs<FacadeOne>(asBase[2]), nullptr);
  EXPECT_EQ(FacadeAs<FacadeBelowOne>(asBase[0]), nullptr) << "the class above the one asked";
  EXPECT_EQ(FacadeAs<FacadeBelowOne>(asBase[1]), &below);
  EXPECT_EQ(FacadeAs<FacadeOther>(asBase[2]), &other);
  EXPECT_EQ(FacadeAs<FacadeOne>(nullptr), nullptr);
  DvObjPtr held(&below);
  EXPECT_EQ(held.As<FacadeBelowOne>(), &below);
  EXPECT_EQ(held.As<FacadeOther>(), nullptr);
  held = nullptr;
}

TEST_F(ObjectBaseTest, PathsAndHandles) {
  struct Case {
    std::vector<std::string> ids;  // from the host down
    const char* path;
  } cases[] = {
      {{"abc"}, "abc"},
      {{""}, ""},
      {{"simhost", "94#0"}, "simhost/94#0"},
      {{"simhost", "94#0", "94#0#1", "94:0:1"}, "simhost/94#0/94#0#1/94:0:1"},
      {{"simhost", ""}, "simhost/"},
      {{"", "a"}, "/a"},
      {{"", "", ""}, "//"},
      {{"a", "", "c"}, "a//c"},
      {{"", "b", ""}, "/b/"},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<Node>> chain;
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      chain.push_back(std::make_unique<Node>(static_cast<std::uint32_t>(i + 1), c.ids[i],
                                             i == 0 ? nullptr : chain.back().get()));
    }
    const DvPlorObj& last = chain.back()->facade;
    EXPECT_EQ(last.GetObjectPath(), c.path);
    EXPECT_EQ(last.GetObjHandle(), ExpectedHandle(c.path)) << c.path;
    while (!chain.empty()) chain.pop_back();  // children first, as owners delete them
  }
  EXPECT_EQ(Node(1, "abc").facade.GetObjHandle(), 0x359A672Fu);
  EXPECT_EQ(Node(1, "").facade.GetObjHandle(), 0xFFFFFFFFu);
}

TEST_F(ObjectBaseTest, HandleIsZeroUntilTheIdIsSetAndKeptWhenAnAncestorChanges) {
  DvPlorObj bare(nullptr);
  EXPECT_EQ(bare.GetObjHandle(), 0u);
  Node host(1, "h");
  Node adapter(2, "a", &host);
  const std::uint32_t handle = adapter.facade.GetObjHandle();
  EXPECT_EQ(handle, ExpectedHandle("h/a"));
  host.facade.SetId("renamed");
  EXPECT_EQ(adapter.facade.GetObjectPath(), "renamed/a");
  EXPECT_EQ(adapter.facade.GetObjHandle(), handle);
  adapter.facade.SetId("a");  // only its own id setter computes it again
  EXPECT_EQ(adapter.facade.GetObjHandle(), ExpectedHandle("renamed/a"));
}

TEST_F(ObjectBaseTest, HandleOfAnOverlongPathCoversItsFirst4095Characters) {
  const std::string id(5000, 'x');
  EXPECT_EQ(Node(1, id).facade.GetObjHandle(), ExpectedHandle(id.substr(0, 4095)));
}

TEST_F(ObjectBaseTest, AncestorSearches) {
  Node host(kDvHostObject, "host");
  Node adapter(kDvPhysicalAdapterObject, "adapter", &host);
  Node port(kDvPhysicalPortObject, "port", &adapter);
  Node function(kDvFunctionObject, "function", &port);
  Node nested(kDvFunctionObject, "nested", &function);
  struct Case {
    const Node* object;
    std::uint32_t type;
    const Node* ancestor;  // null: none
  } cases[] = {
      {&function, kDvPhysicalAdapterObject, &adapter},
      {&function, kDvHostObject, &host},
      {&function, kDvPhysicalPortObject, &port},
      {&function, kDvFunctionObject, nullptr},  // never the object itself
      {&nested, kDvFunctionObject, &function},  // the nearest one
      {&function, kDvFCoELunObject, nullptr},
      {&host, kDvHostObject, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object->facade.GetId()) + " type " + std::to_string(c.type));
    EXPECT_EQ(c.object->imp->GetAncestorOfType(c.type), c.ancestor != nullptr ? &c.ancestor->facade : nullptr);
    EXPECT_EQ(c.object->facade.GetAncestorHandle(c.type),
              c.ancestor != nullptr ? c.ancestor->facade.GetObjHandle() : 0u);
    EXPECT_EQ(c.object->facade.GetAncestorId(c.type),
              c.ancestor != nullptr ? c.ancestor->facade.GetId() : c.object->facade.GetId());
  }
}

TEST_F(ObjectBaseTest, RefreshFlagMap) {
  using Entries = DvPlorObjImp::RefreshFlagEntries;
  Node node(1, "n");
  EXPECT_EQ(node.facade.GetRefreshFlag(4), 0u);
  EXPECT_EQ(node.imp->RefreshFlags(), (Entries{{4, 0}}));  // reading creates the entry
  node.facade.SetRefreshFlag(4, 7);
  EXPECT_EQ(node.facade.GetRefreshFlag(4), 7u);
  node.facade.SetAllRefreshFlags();
  Entries all;
  for (std::uint32_t i = 0; i < 32; ++i) all.emplace_back(1u << i, 1);
  EXPECT_EQ(node.imp->RefreshFlags(), all);
  // Any key may be set; bits and other keys alike read back what was set.
  struct Step {
    std::uint32_t key;
    std::uint32_t value;  // set, then read back
  } steps[] = {{3, 9},  {0, 5},  {0x80000001u, 2}, {6, 0},  {0xFFFFFFFFu, 4}, {3, 8},
               {0x80000000u, 6}, {16, 3}, {32, 0}, {64, 7}, {64, 1}, {128, 9}, {128, 0}};
  for (const Step& step : steps) {
    node.facade.SetRefreshFlag(step.key, step.value);
    EXPECT_EQ(node.facade.GetRefreshFlag(step.key), step.value) << step.key;
  }
  EXPECT_EQ(node.facade.GetRefreshFlag(12), 0u);  // an unset key reads 0 and is created
  // Every entry, in ascending order of keys.
  Entries rule;
  for (std::uint32_t i = 0; i < 32; ++i) rule.emplace_back(1u << i, 1);
  rule[4].second = 3;
  rule[5].second = 0;  // a bit's 0, 1 and other values, each after another
  rule[7].second = 0;
  rule[31].second = 6;
  rule.emplace_back(0, 5);
  rule.emplace_back(3, 8);
  rule.emplace_back(6, 0);
  rule.emplace_back(12, 0);
  rule.emplace_back(0x80000001u, 2);
  rule.emplace_back(0xFFFFFFFFu, 4);
  std::sort(rule.begin(), rule.end());
  EXPECT_EQ(node.imp->RefreshFlags(), rule);
  // The base refresh reads nothing and fails, whatever the flags.
  EXPECT_EQ(node.facade.refresh(kDvRefreshAll), kDvFailed);
}

TEST_F(ObjectBaseTest, HolderRules) {
  Node a(1, "a");
  Node b(1, "b");
  {
    DvObjPtr holder;
    EXPECT_FALSE(holder);
    holder = &a.facade;
    holder = &a.facade;  // the same object again: nothing changes
    EXPECT_EQ(a.facade.GetRefCount(), 1u);
    holder = &b.facade;
    EXPECT_EQ(a.facade.GetRefCount(), 0u);
    EXPECT_EQ(b.facade.GetRefCount(), 1u);
    DvObjPtr copy = holder;
    EXPECT_EQ(b.facade.GetRefCount(), 2u);
    DvObjPtr moved = std::move(copy);
    EXPECT_EQ(b.facade.GetRefCount(), 2u);
    moved = std::move(holder);  // both held b: one reference is left
    EXPECT_EQ(b.facade.GetRefCount(), 1u);
    EXPECT_EQ(moved.get(), &b.facade);
    EXPECT_EQ(moved.As<DvPlorObj>(), &b.facade);
    moved = nullptr;  // null handed out releases what it held
    EXPECT_EQ(b.facade.GetRefCount(), 0u);
    moved = &a.facade;
  }
  EXPECT_EQ(a.facade.GetRefCount(), 0u);  // a holder that goes away releases
  // Release past 0 destroys nothing; the count simply wraps.
  a.facade.Release();
  EXPECT_EQ(a.facade.GetRefCount(), 0xFFFFFFFFu);
  EXPECT_STREQ(a.facade.GetId(), "a");
  a.facade.AddRef();
  EXPECT_EQ(a.facade.GetRefCount(), 0u);
}

TEST_F(ObjectBaseTest, HandleAndDestructionAreTraced) {
  SetDebugLevel("9");
  {
    Node host(1, "host");
    { Node adapter(2, "a#1", &host); }
  }
  const std::string handle = std::to_string(ExpectedHandle("host/a#1"));
  const std::string trace = ReadFile(TraceLogFile());
  EXPECT_NE(trace.find("Handle Associated Successfully - Hash: " + handle + " ObjectPath = host/a#1 ObjType = 2 \n"),
            std::string::npos);
  EXPECT_NE(trace.find("ObjectDestructor -  m_nObjHandle: " + handle + "  objectType = 2 ObjectPath = host/a#1 \n "),
            std::string::npos);
  const std::string api = ReadFile(Host("/tmp/APILog.txt"));
  EXPECT_NE(api.find("Debug:\"Calling unassociateHandle -  m_nObjHandle: " + handle +
                     "  objectType = 2 ObjectPath = host/a#1 \n \""),
            std::string::npos);
  EXPECT_NE(api.find("crc32() - crc = "), std::string::npos);
}

// The destruction record of an object whose path is longer than the record's line holds the
// line's first 511 characters.
TEST_F(ObjectBaseTest, ADestructionRecordIsCutToItsLine) {
  const std::string id(600, 'p');
  { Node node(7, id); }
  const std::string api = ReadFile(Host("/tmp/APILog.txt"));
  const std::string line = "Calling unassociateHandle -  m_nObjHandle: " + std::to_string(ExpectedHandle(id)) +
                           "  objectType = 7 ObjectPath = " + id + " \n ";
  EXPECT_NE(api.find("Debug:\"" + line.substr(0, 511) + "\" \n"), std::string::npos);
}

TEST_F(ObjectBaseTest, FacadeWithoutImplementation) {
  DvPlorObj bare(nullptr);
  Node parent(1, "p");
  bare.SetParent(&parent.facade);
  bare.SetId("x");
  bare.SetRefreshFlag(1, 1);
  bare.SetAllRefreshFlags();
  bare.SetObjHandle(5);
  bare.AddRef();
  bare.Release();
  EXPECT_STREQ(bare.GetId(), "");
  EXPECT_EQ(bare.GetParent(), nullptr);
  EXPECT_EQ(bare.GetObjectType(), 0u);
  EXPECT_EQ(bare.refresh(kDvRefreshAll), kDvObjectNotThere);
  EXPECT_EQ(bare.GetRefCount(), 0u);
  EXPECT_EQ(bare.GetRefreshFlag(1), 0u);
  EXPECT_EQ(bare.GetObjHandle(), 0u);
  EXPECT_EQ(bare.GetAncestorHandle(1), 0u);
  EXPECT_EQ(bare.GetObjectPath(), "");
  EXPECT_EQ(bare.GetAncestorId(1), "");
}

}  // namespace
}  // namespace skelder::objects

/*
 * Makes each facade class through a factory and checks the type code and id it reports, then
 * checks what a facade without an implementation answers. Those answers come from a table with one
 * row per method, which supplies both the traced text and the returned value. The table is first
 * checked on its own, row by row, and then through calls whose trace is read back from the log
 * file. The last test follows the shared host from handout to destruction.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>

#include "objects/facades.h"
#include "objects/base/missing_implementation.h"
#include "fwtool/front_end.h"
#include "host_fixture.h"
#include "test_host.h"

namespace skelder::objects {
namespace {

using runtime::testing::ReadFile;

class FacadesTest : public runtime::testing::HostRootTest {
  testing::StandIn<HostEntries> hostEntries_{testing::WithoutStorageLibraries()};
};

// The arguments are captured by value, so the case table can be built first and each facade is
// constructed only when its row is reached.
template <class Facade, class... Args>
std::function<std::unique_ptr<DvPlorObj>()> Make(Args... args) {
  return [=] { return std::make_unique<Facade>(args...); };
}

// Serves two checks: the case table must have as many rows, and the class part of every method in
// the missing-implementation table must be one of these names.
constexpr const char* kFacades[] = {
    "DvHost",     "DvPhysicalAdapter", "DvPhysicalPort", "DvFunction", "DvNdisDevice",
    "DvISCSIDevice", "DvFCoEDevice", "DvVNPort",     "DvFCoETarget", "DvFCoELun",
    "DvISCSITarget", "DvISCSILun",   "DvPortal",     "DvISCSISession", "DvISCSIConnection",
};

TEST_F(FacadesTest, EveryFacadeMakesItsImplementationWithItsTypeCode) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<DvPlorObj>()> make;
    std::uint32_t type;
    const char* id = "";  // the facades made from records name themselves; null: the host's name
  } cases[] = {
      {"DvHost", Make<DvHost>(), 1, nullptr},
      {"DvPhysicalAdapter", Make<DvPhysicalAdapter>(), 2},
      {"DvPhysicalPort", Make<DvPhysicalPort>(), 3},
      {"DvFunction", Make<DvFunction>(), 4},
      {"DvNdisDevice", Make<DvNdisDevice>(), 5},
      {"DvISCSIDevice", Make<DvISCSIDevice>(), 6},
      {"DvFCoEDevice", Make<DvFCoEDevice>(), 7},
      {"DvPortal", Make<DvPortal>(std::uint32_t{0x0100000A}), 8, "10.0.0.1_0"},
      {"DvVNPort", Make<DvVNPort>("host5", 0u, DvVNPortRecord{}, std::list<std::string>{}), 9,
       "Port 00:00:00:00:00:00:00:00"},
      {"DvISCSISession", Make<DvISCSISession>(DvISCSISessionArgs{}), 11, "0"},
      {"DvISCSIConnection", Make<DvISCSIConnection>(std::uint64_t{4}), 12, "4"},
      {"DvISCSITarget", Make<DvISCSITarget>("iqn.t", 0u), 13},
      {"DvISCSILun", Make<DvISCSILun>("iqn.t", std::list<DvSessionPair>{}, DvHctl{}), 14, "iqn.t_0"},
      {"DvFCoETarget", Make<DvFCoETarget>("host5", 0ull, 0u, 0ull, 0ull, 3u, 0u, 1u, std::list<DvHctl>{}), 15,
       "Target host5_00:00:00:00:00:00:00:00_0_1"},
      {"DvFCoELun", Make<DvFCoELun>("host5", 0ull, 0ull, DvHctl{5, 0, 1, 2}), 16, "LUN host5_00:00:00:00:00:00:00:00_2"},
  };
  ASSERT_EQ(std::size(cases), std::size(kFacades));
  for (const Case& c : cases) {
    std::unique_ptr<DvPlorObj> facade = c.make();
    EXPECT_EQ(facade->GetObjectType(), c.type) << c.name;
    char hostName[256] = {};
    // The host's id differs between machines, so it is asked for here and not written in the
    // table.
    fwtool::GetHostName(hostName, sizeof hostName);
    EXPECT_STREQ(facade->GetId(), c.id == nullptr ? hostName : c.id) << c.name;
  }
}

// The table's rows, as the traces and answers a facade without implementation gives.
TEST_F(FacadesTest, MissingImplementationTable) {
  const std::set<std::string> facades(std::begin(kFacades), std::end(kFacades));
  std::set<std::string> methods;
  for (const MissingImplementationRow& row : MissingImplementationTable()) {
    const std::string method = row.method;
    EXPECT_TRUE(methods.insert(method).second) << "two rows for " << method;
    const std::size_t colons = method.find("::");
    // Asserted, not just expected, because the class name is cut off at this position on the next
    // line.
    ASSERT_NE(colons, std::string::npos) << method;
    EXPECT_TRUE(facades.count(method.substr(0, colons))) << method;
    // Compares addresses: the lookup must return the table's own row, not a copy, and a duplicate
    // method would also break this.
    EXPECT_EQ(FindMissingImplementationRow(method), &row);
  }
  struct Case {
    const char* method;
    const char* text;
    std::uint32_t value;
  } cases[] = {
      {"DvHost::refresh", "impObj(DvHostImp) object is NULLin DvHost::refresh()\r\n", 6},
  };
  for (const Case& c : cases) {
    const MissingImplementationRow* row = FindMissingImplementationRow(c.method);
    ASSERT_NE(row, nullptr) << c.method;
    EXPECT_EQ(MissingImplementationText(*row), c.text);
    EXPECT_EQ(row->value, c.value) << c.method;
  }
  EXPECT_EQ(FindMissingImplementationRow("DvHost::NoSuchMethod"), nullptr);
}

TEST_F(FacadesTest, MethodsWithoutImplementationTraceAndAnswerTheirRow) {
  // Set before the calls, since the trace they write is checked at the end.
  SetDebugLevel("4");
  DvHost host(WithoutImplementation{});
  EXPECT_EQ(host.refresh(kDvRefreshAll), kDvObjectNotThere);
  EXPECT_EQ(MissingImplementation<bool>("DvHost::NoSuchMethod"), true);  // 6, traced as unknown
  // Text results are empty for a row whose value is 6; the number goes only to types that can hold
  // it.
  EXPECT_EQ(MissingImplementation<std::string>("DvHost::refresh"), "");
  EXPECT_STREQ(MissingImplementation<const char*>("DvHost::refresh"), "");
  const std::string trace = ReadFile(TraceLogFile());
  // The text must match to the letter, with NULLin as one word and a CR LF ending. A method with
  // no row is traced with "unknown" as its object.
  EXPECT_NE(trace.find("impObj(DvHostImp) object is NULLin DvHost::refresh()\r\n"), std::string::npos);
  EXPECT_NE(trace.find("impObj(unknown) object is NULLin DvHost::NoSuchMethod()\r\n"), std::string::npos);
}

// The pointers live in inner blocks, so they have given back their references before the host is
// destroyed.
TEST_F(FacadesTest, OneHostHandedOutUntilDestroyed) {
  {
    DvObjPtr first = GetDvHost();
    DvObjPtr second = GetDvHost();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_NE(first.As<DvHost>(), nullptr);
    // Asking for a class the object does not have gives null, not a wrongly typed pointer.
    EXPECT_EQ(first.As<DvFunction>(), nullptr);
    EXPECT_EQ(first->GetRefCount(), 2u);
    EXPECT_EQ(first->GetObjectType(), kDvHostObject);
    EXPECT_EQ(first->refresh(kDvRefreshAll), kDvOk);
  }
  DestroyDvHost();
  {
    DvObjPtr fresh = GetDvHost();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->GetRefCount(), 1u);
  }
  DestroyDvHost();
  // Destroying when there is no host must do no harm.
  DestroyDvHost();
}

}  // namespace
}  // namespace skelder::objects

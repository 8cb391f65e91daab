// The component library's dynamic symbol table: it defines exactly the three entry points,
// under their plain names, and nothing else that another library could bind to.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// The names of the defined dynamic symbols, as the build's nm lists them.
std::set<std::string> definedDynamicSymbols(const std::string& library) {
    const std::string command = std::string(QUORVEL_NM) + " -D --defined-only " + library;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return {};
    std::string listing;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        listing.append(buffer, n);
    std::set<std::string> names;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        // "<address> <kind> <name>"
        const auto space = line.rfind(' ');
        if (space != std::string::npos) names.insert(line.substr(space + 1));
    }
    return names;
}

TEST(SymbolTable, TheLibraryExportsExactlyItsThreeEntryPoints) {
    EXPECT_EQ(
        definedDynamicSymbols(QUORVEL_COMPONENT_LIBRARY),
        (std::set<std::string>{"ZOR_Comp_Info", "ZOR_Comp_Init", "ZOR_Get_ServiceVersionTable"}));
}

}  // namespace

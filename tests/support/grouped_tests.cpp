/*
 * Keeps a table from test name to main function, filled while static objects are initialised, and
 * runs the one whose name matches the program's file name.
 */
#include "support/grouped_tests.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace testing_support {

namespace {

std::map<std::string, TestMain> &registeredTests() {
    // Built on first use, since registrations from other source files may run before this file's
    // own statics.
    static std::map<std::string, TestMain> tests;
    return tests;
}

} // namespace

bool registerTest(const char *name, TestMain main) {
    return registeredTests().emplace(name, main).second;
}

bool registerAlias(const char *alias, const char *name) {
    const auto found = registeredTests().find(name);
    // False when the name is not registered yet or the alias is taken, so the test must be
    // registered before its alias.
    return found != registeredTests().end() && registeredTests().emplace(alias, found->second).second;
}

int runNamedTest(int argc, char *argv[]) {
    // Only the part after the last slash counts: "build/tst_a" looks up "tst_a".
    const char *slash = std::strrchr(argv[0], '/');
    const std::string name = slash ? slash + 1 : argv[0];
    const auto found = registeredTests().find(name);
    if (found != registeredTests().end())
        return found->second(argc, argv);
    std::fprintf(stderr, "%s holds the tests below; start it through the link of one of them:\n",
                 name.c_str());
    for (const auto &[test, main] : registeredTests())
        std::fprintf(stderr, "  %s\n", test.c_str());
    return 2;
}

} // namespace testing_support

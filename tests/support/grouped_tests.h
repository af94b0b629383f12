#pragma once

#include <QtTest>

// Several test programs compiled as one: each test's QTEST_*MAIN registers its class under the test's
// name (VALDRIN_TEST_NAME, defined by the program's generated source before each test, whose code it
// wraps in the namespace VALDRIN_TEST_SCOPE), and the program runs the test named by the link it is
// started through. Parsing the Qt headers and instantiating the same templates once for a whole
// folder's tests is most of a cold build saved. Included after every header the tests include.
namespace testing_support {

using TestMain = int (*)(int argc, char *argv[]);

bool registerTest(const char *name, TestMain main);
// Another name for a registered test: the same source run with other settings.
bool registerAlias(const char *alias, const char *name);

// Runs the test registered under the file name the program was started as.
int runNamedTest(int argc, char *argv[]);

} // namespace testing_support

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                                  \
    static int valdrinMain##TestObject(int argc, char *argv[]) {                                             \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                   \
        __VA_ARGS__                                                                                          \
        TestObject tc;                                                                                       \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }                                                                                                        \
    static const bool valdrinRegistered##TestObject =                                                        \
        testing_support::registerTest(VALDRIN_TEST_NAME, &valdrinMain##TestObject);

// A type's meta-type is declared at global scope, outside the test's namespace.
#undef Q_DECLARE_METATYPE
#define Q_DECLARE_METATYPE(TYPE)                                                                             \
    }                                                                                                        \
    Q_DECLARE_METATYPE_IMPL(TYPE)                                                                            \
    namespace VALDRIN_TEST_SCOPE {

#pragma once
// Included ahead of the test programs that run under node. GoogleTest has no death tests
// there (no child processes); a release build's EXPECT_DEBUG_DEATH only runs its statement,
// which is what it does here too.
#ifndef EXPECT_DEBUG_DEATH
#define EXPECT_DEBUG_DEATH(statement, regex) \
    do {                                     \
        statement;                           \
    } while (false)
#endif

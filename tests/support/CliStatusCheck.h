// A Qt Test check of a command's exit status that runs the command once:
// QVERIFY2 builds its message every time, so a command written straight into
// it would run again for the message.
#pragma once

#include <QtTest>
#include <string>

#include "support/CliRun.h"

#define CLI_STATUS(run, want)                                                                        \
  do {                                                                                               \
    const testsupport::CliRun cliStatusRun_ = (run);                                                 \
    QVERIFY2(cliStatusRun_.status == (want), ("status " + std::to_string(cliStatusRun_.status) + "\n" + \
                                              cliStatusRun_.out + cliStatusRun_.err)                 \
                                                 .c_str());                                          \
  } while (false)

#define SYNC_OK(run) CLI_STATUS(run, 0)

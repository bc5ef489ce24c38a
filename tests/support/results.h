// Checks of a TResult that print its reason when it failed:
//   ASSERT_TRUE(Ok(OpenReplyPacket("ZRK")));
#pragma once

#include <gtest/gtest.h>

#include "base/result.h"

inline ::testing::AssertionResult Ok(const TResult& Result) {
  if (Result) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Result.Reason();
}

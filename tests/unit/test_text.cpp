#include "ciphers/text.h"

#include <gtest/gtest.h>

using namespace cipherdesk;

TEST(Text, Placeholder)
{
    EXPECT_EQ(code_point_count(QStringLiteral("a\U0001F600")), 2);
}

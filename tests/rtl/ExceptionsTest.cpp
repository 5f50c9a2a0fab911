/*
 * Checks that an exception caught through its base class reports its real class, that what()
 * follows a changed Message as UTF-8, and that EOSError keeps its error code.
 */
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

TEST(Exceptions, MessageIsMutableAndClassNameFollowsTheDynamicType)
{
    try {
        throw EConvertError(QStringLiteral("'abc' is not a valid integer value"));
    } catch (Exception &e) {
        EXPECT_EQ(e.ClassName(), QStringLiteral("EConvertError"));
        e.Message = QStringLiteral("înlocuit");
        EXPECT_STREQ(e.what(), "înlocuit");
    }
    EOSError os(QStringLiteral("x"), 2);
    EXPECT_EQ(os.ErrorCode, 2);
    EXPECT_THROW(RaiseLastOSError(2), EOSError);
}

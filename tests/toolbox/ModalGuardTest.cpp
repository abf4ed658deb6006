// The test main's guard against modal windows that nobody answers.
#include "ModalGuard.h"

#include <QDialog>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(ModalGuard, ClosesAWindowNobodyAnswersAndFailsNamingIt) {
    EXPECT_NONFATAL_FAILURE(
        {
            ModalGuard guard(300);
            QDialog dialog;
            dialog.setObjectName("lonely");
            dialog.setWindowTitle("Nobody answers");
            EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        },
        "closed: QDialog \"Nobody answers\" (lonely)");
}

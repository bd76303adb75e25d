/*
 * Starts the program: answers help and version requests without a display, and sets up the
 * application's locale, fonts and icon. It then builds the main window with its order and customer
 * dialogs and runs the event loop.
 */
#include "app/ApplicationIcon.h"
#include "app/CommandLine.h"
#include "app/HpKh.h"
#include "app/WindowStyle.h"
#include "app/pMain.h"
#include "app/pOrder.h"
#include "controls/HintController.h"
#include "platform/Locale.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Answered before QApplication, which needs a display.
    if (const auto answer = CommandLine::answerWithoutDisplay(argc, argv)) {
        std::fputs(answer->text.c_str(), stdout);
        return answer->status;
    }
    ensureUtf8CharacterType();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessival"));
    QApplication::setApplicationVersion(QStringLiteral(TESSIVAL_VERSION));
    installChineseQtTranslation();
    WindowStyle::installFontSubstitutions();
    QApplication::setFont(WindowStyle::songFont());
    QApplication::setWindowIcon(applicationIcon());

    // The hint controller comes before any window and goes after the last one.
    THintController hints;

    TfMain fMain;
    TfOrder fOrder(&fMain);
    TfKh fKh(&fMain);
    // The dialogs are parented to the main window and declared after it, so they are destroyed
    // before it.
    fMain.setDialogs(&fOrder, &fKh);

    fMain.showMaximized();
    // Showing the window runs the first-show setup. A failure there calls exit before the event
    // loop runs, so the flag is checked here instead.
    if (fMain.startupFailed())
        return 1;
    return app.exec();
}

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "Form1.h"
#include "quiz/ClockRandomSource.h"

int main(int argc, char* argv[])
{
#if defined(Q_OS_LINUX)
    // Without a display the toolkit aborts with a long message; say it in one line instead.
    const bool hasDisplay =
        std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
    if (!hasDisplay) {
        std::fputs(
            "ravelto: no display found; start it in a desktop session, or set DISPLAY "
            "(e.g. run 'Xvfb :99 &' and then 'DISPLAY=:99 ravelto').\n",
            stderr);
        return 1;
    }
#endif
    QApplication app(argc, argv);
    ClockRandomSource random;
    Form1 form(random);
    form.show();
    return app.exec();
}

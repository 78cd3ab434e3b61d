// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/composition.h"
#include "app/mainwindow.h"
#include "app/programoptions.h"
#include "app/startupprobe.h"
#include "app/welcome.h"
#include "document/citydata.h"
#include "mapview/mapvariants.h"
#include "mapview/mapview.h"
#include "mapview/pictureprefetch.h"
#include "moravel/version.h"
#include "platform/applicationfolder.h"
#include "platform/filetyperegistration.h"
#include "platform/qtplatform.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

#include <memory>

int main(int argc, char *argv[])
{
    if (const auto answered = moravel::ProgramOptions::answerEarly(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    // Qt has taken its own options (-style, -platform ...) out by now.
    const moravel::ProgramOptions options(QApplication::arguments());
    if (const auto answered = options.answer())
        return *answered;
    QApplication::setApplicationName(QLatin1String(moravel::product::kName));
    QApplication::setApplicationVersion(QLatin1String(moravel::product::kVersion));
    QApplication::setDesktopFileName(QStringLiteral("moravel"));
    if (QFile::exists(QStringLiteral(":/moravel/appicon.png")))
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/moravel/appicon.png")));

    // The map picture decodes while the splash waits and the data file is
    // read: a guess from the application folder as it stands (an installed
    // program's user copy once it exists), taken only by a start-up that
    // asks for that very file. It outlives the window, whose canvas asks it.
    moravel::PicturePrefetch picture;
    const auto folders = moravel::FileTypeRegistration::userFolders();
    {
        moravel::Main::Launch guess;
        guess.appFolder = QApplication::applicationDirPath();
        if (!moravel::ApplicationFolder::installedCity(guess.appFolder).isEmpty()) {
            const QString user = moravel::ApplicationFolder::userFolder(folders.dataHome);
            guess.appFolder = QFileInfo::exists(user) ? user
                                                      : moravel::ApplicationFolder::installedCity(guess.appFolder);
        }
        guess.commandLine = options.commandLine();
        picture.start(moravel::MapVariants::expectedPicture(moravel::Main::appFolderOf(guess),
                                                            moravel::Main::dataFileOf(guess)));
    }

    moravel::CityData doc;
    moravel::QtPlatform platform;
    std::unique_ptr<moravel::Main> window;
    // The desktop passes the file as one argument; the rest of a typed
    // command line is taken as written, as one text.
    const QString commandLine = options.commandLine();

    bool opened = false;
    // Declined (the file is open in another window), the program ends with
    // the splash.
    moravel::Welcome splash(moravel::Welcome::Mode::Loading, [&] {
        if (opened)
            window->show();
    });
    // The main window is built and its file read while the splash shows.
    splash.setPreparer([&, folders] {
        window = std::make_unique<moravel::Main>(doc, platform);
        platform.setOwner(window.get());
        auto *composition = new moravel::Composition(doc, platform, *window);  // owned by the window
        moravel::MapView &map = composition->mapView();
        moravel::StartupProbe::watch(&map, [&map] { return map.scene().heldImageBytes(); });
        map.scene().canvas().setPrefetch(&picture);
        moravel::Main::Launch launch;
        // Installed, the program works on the user's copy of its city and
        // relies on its installed desktop files.
        const auto appFolder =
            moravel::ApplicationFolder::prepare(QApplication::applicationDirPath(), folders.dataHome, platform);
        launch.appFolder = appFolder.folder;
        launch.autoSaveAllowed = appFolder.autoSaveAllowed;
        launch.commandLine = commandLine;
        launch.registerFileType = [folders, installed = appFolder.installed] {
            moravel::FileTypeRegistration registration(QApplication::applicationFilePath(), folders);
            if (installed)
                registration.removeUserFiles();
            else
                registration.write();
        };
        opened = window->startUp(launch);
        picture.drop();  // the file chose another map
    });
    moravel::StartupProbe::watchSplash(&splash);
    splash.show();
    return app.exec();
}

#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// Saves downloaded or exported bytes in the user's Downloads folder and opens them with the
// system's default application.
class FileDownloader {
public:
    using Opener = std::function<bool(const QString &path)>;

    // What became of one file.
    struct SavedFile {
        // The name it was saved under (else the name asked for) and the folder it went to.
        QString fileName;
        QString folder;
        bool saved = false;
        // A program was started on it; a saved file that nothing opens is still saved.
        bool opened = false;
        // Why it was not saved, in plain words.
        QString failure;
    };

    // Writes the file, then asks the system to open it. The name is reduced to a plain base name
    // inside the folder; an existing file of that name is overwritten.
    static QCoro::Task<SavedFile> saveAndOpenFile(QByteArray bytes, QString fileName);

    // The file name as it is saved: no folders, no "..", none of the characters file systems refuse;
    // empty when nothing usable is left.
    static QString safeFileName(const QString &fileName);

    // Tests replace the platform's open-file call; an empty opener restores it.
    static void setOpener(Opener opener);
};

/*
 * Looks for name.png at five sizes under two hicolor trees in turn, the program's folder and the
 * one reached through data_from_bin, and only asks the desktop theme when neither holds a file.
 */
#include "base/qt/program_icon.h"

#include <QFile>
#include <QString>

#include "base/paths.h"

QIcon program_icon(std::string_view name, std::string_view data_from_bin) {
    const QString file = QString::fromUtf8(name.data(), qsizetype(name.size())) + ".png";
    const QString here = QString::fromStdString(program_folder());
    QIcon icon;
    if (!here.isEmpty()) {
        for (const QString& folder :
             {here + "icons/hicolor/", here + QString::fromUtf8(data_from_bin.data(), qsizetype(data_from_bin.size())) + "../icons/hicolor/"}) {
            for (int n : {16, 24, 32, 48, 64}) {
                const QString path = folder + QString("%1x%1/apps/").arg(n) + file;
                if (QFile::exists(path)) icon.addFile(path, QSize(n, n));
            }
            // The first tree with any size wins; the second tree is then not searched.
            if (!icon.isNull()) return icon;
        }
    }
    return QIcon::fromTheme(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

// The Qt host's file dialogs, clipboard picture and desktop opener.
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QUrl>

#include "base/paths.h"
#include "base/i18n.h"
#include "base/qt/qt_host.h"

namespace {
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// "ｊｐｅｇ(*.jpg)" with the patterns "*.jpg;*.jpeg": the dialog filters by what the
// parentheses hold, so they list every pattern.
QString name_filter(const FileDialogFilter& f) {
    QString text = qs(f.text);
    const qsizetype open = text.lastIndexOf('(');
    if (open > 0) text.truncate(open);
    // A name in letters of the Latin alphabet ("All pictures") keeps a blank before the list.
    if (!text.isEmpty() && text.back().unicode() < 0x80 && text.back().isLetterOrNumber()) text += ' ';
    return text + "(" + qs(f.pattern).split(';', Qt::SkipEmptyParts).join(' ') + ")";
}
}  // namespace

bool QtHost::file_dialog(WindowId owner, const FileDialogRequest& req, std::string& path) {
    const QString folder = QDir(qs(resolve_path(req.folder))).absolutePath();
    const FocusReturn focus;
    QFileDialog dlg(widget(owner), qs(req.title), folder);
    dlg.setObjectName("FileDialog");
    // The desktop's own dialog where its platform theme has one (GTK, KDE, the portal: the
    // player's bookmarks and recent files); Qt's built-in one where there is none, as on a bare
    // X server. The player is never asked before a file is replaced.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.setAcceptMode(req.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(req.file_must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList filters;
    for (const FileDialogFilter& f : req.filters) filters << name_filter(f);
    dlg.setNameFilters(filters);
    if (req.initial_filter >= 1 && req.initial_filter <= int(filters.size()))
        dlg.selectNameFilter(filters[req.initial_filter - 1]);
    while (dlg.exec() == QDialog::Accepted) {
        const QStringList files = dlg.selectedFiles();
        if (files.isEmpty()) return false;
        const QFileInfo fi(files.first());
        // The folder must exist, and for the open dialogs the file too; otherwise the dialog
        // stays open for another choice.
        if (!fi.dir().exists() || (req.file_must_exist && !fi.isFile())) {
            QMessageBox::warning(&dlg, qs(req.title), fi.absoluteFilePath() + QString::fromUtf8(tr("\nが見つかりません。")));
            continue;
        }
        path = fi.absoluteFilePath().toStdString();
        return true;
    }
    return false;
}

bool QtHost::clipboard_image(int& width, int& height, std::vector<uint32_t>& pixels) {
    const QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return false;
    QImage img = cb->image();
    if (img.isNull() || img.width() <= 0 || img.height() <= 0) return false;
    img = img.convertToFormat(QImage::Format_RGB32);
    width = img.width();
    height = img.height();
    pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uint32_t* dst = pixels.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) dst[x] = src[x] & 0x00FFFFFFu;
    }
    return true;
}

bool QtHost::shell_open(WindowId, std::string_view target) {
    const QString t = qs(target);
    if (t.isEmpty()) return false;
    const QUrl url(t);
    if (url.scheme().size() > 1) return QDesktopServices::openUrl(url);
    // A file: it has to be there for the desktop to open it.
    const QFileInfo fi(t);
    if (!fi.exists()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

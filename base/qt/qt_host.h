// The window system as the core sees it, provided by Qt: message boxes, the colour and file
// dialogs, the clipboard picture and the desktop's opener.
#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include <QPointer>

#include "base/host.h"

class QWidget;

// Gives the keyboard focus back, when a modal box or dialog has closed, to the window that had
// it before. A window manager does so by itself; without one the X server hands the focus to the
// root window, and keys would then reach whatever window lies under the pointer. Made before the
// box or dialog, so that it acts after the box has gone.
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> window_;
};

class QtHost final : public Host {
public:
    // On the GUI thread the box shows at once. Another thread queues it for the GUI thread,
    // which shows it from its event loop (or from serve_waiting_threads while it waits for that
    // thread), and waits for the answer: a Qt dialog opened off the GUI thread never returns.
    int message_box(WindowId owner, std::string_view text, std::string_view caption,
                    unsigned type) override;
    void serve_waiting_threads() override;
    bool has_gui() const override { return true; }
    // Qt's colour dialog, starting at the current colour; the custom colours the player sets
    // in it are kept for the rest of the run.
    bool choose_colour(WindowId owner, uint32_t& colour_ref) override;
    // File dialogs, the clipboard picture and the desktop's file and address opener
    // (shell/qt/desktop.cpp).
    bool file_dialog(WindowId owner, const FileDialogRequest& request, std::string& path) override;
    bool clipboard_image(int& width, int& height, std::vector<uint32_t>& pixels) override;
    bool shell_open(WindowId owner, std::string_view target) override;

    static WindowId id(QWidget* w) { return static_cast<WindowId>(w); }
    static QWidget* widget(WindowId id) { return static_cast<QWidget*>(id); }

private:
    // A message box that a worker thread waits for.
    struct BoxRequest {
        WindowId owner;
        std::string text, caption;
        unsigned type;
        int answer = IDOK;
        bool done = false;
    };
    int show_box(WindowId owner, std::string_view text, std::string_view caption, unsigned type);

    std::mutex mutex_;
    std::condition_variable answered_;
    std::deque<std::shared_ptr<BoxRequest>> waiting_;
    uint32_t custom_colours_[16] = {};  // colour references, all black at the start
};

// Whether somebody maximises and decorates frames: on X11 a window manager that announces
// itself to other clients; other platforms do it themselves.
bool window_manager_present();

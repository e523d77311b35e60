// What the core asks of the window system. The program installs a Qt implementation; tests
// install recording fakes; without either, messages go to standard error.
//
// Window handles are opaque to the core: a WindowId is whatever the installed host uses to
// name a window (the Qt host stores a QWidget*). nullptr means "no owner window".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using WindowId = void*;

// Message box buttons and answers, numbered as on the platform the game was designed for.
enum : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// A file dialog: open (the file must exist) or save (the folder must exist; an existing file
// is replaced without asking).
struct FileDialogFilter {
    std::string text;     // what the list shows
    std::string pattern;  // patterns separated by ';', e.g. "*.jpg;*.jpeg"
};
struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::vector<FileDialogFilter> filters;
    int initial_filter = 1;  // 1-based index into filters
    std::string folder;      // where the dialog starts
    bool file_must_exist = false;
};

class Host {
public:
    virtual ~Host() = default;
    // Shows a modal message box and returns the answer (IDOK, IDYES, ...). Any thread may ask: a
    // window-system host shows every box on the GUI thread, and a worker that asks waits there
    // for the answer.
    virtual int message_box(WindowId owner, std::string_view text, std::string_view caption,
                            unsigned type) = 0;
    // Runs the message boxes that worker threads are waiting for. The GUI thread calls it while
    // it waits for a worker, so neither waits for the other for ever. Only the GUI thread calls
    // it; without a window system there is nothing to run.
    virtual void serve_waiting_threads() {}
    // True when message boxes reach a person (false: they are written to standard error).
    virtual bool has_gui() const { return false; }
    // A modal colour chooser owned by owner, starting at colour_ref (a colour reference,
    // 0x00BBGGRR). True when the user confirmed, with the chosen colour in colour_ref; false when
    // cancelled (colour_ref unchanged). Without a window system there is no chooser: cancelled.
    virtual bool choose_colour(WindowId owner, uint32_t& colour_ref) {
        (void)owner;
        (void)colour_ref;
        return false;
    }
    // A modal file dialog as the request describes it. True when a file was chosen, with its
    // full path in path; false when cancelled. Without a window system: cancelled.
    virtual bool file_dialog(WindowId owner, const FileDialogRequest& request, std::string& path) {
        (void)owner;
        (void)request;
        (void)path;
        return false;
    }
    // The picture on the clipboard as top-down rows of 0x00RRGGBB words. False when the
    // clipboard holds no picture.
    virtual bool clipboard_image(int& width, int& height, std::vector<uint32_t>& pixels) {
        (void)width;
        (void)height;
        (void)pixels;
        return false;
    }
    // Opens a file or web address with the program the desktop associates with it. False when
    // that failed.
    virtual bool shell_open(WindowId owner, std::string_view target) {
        (void)owner;
        (void)target;
        return false;
    }
};

// The installed host; never null (a standard-error host until another is installed).
Host& host();
// Installs h (nullptr restores the standard-error host). Returns the previous one.
Host* set_host(Host* h);

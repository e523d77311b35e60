// Saving the desk or the pieces as BMP files: the commands of the "BMPで保存" menu.
//   205 この画面        the desk image's top-left area of the board's size, to a chosen file
//   206 全画面          the whole desk image, to a chosen file
//   207 最終選択ピース  the piece picked up last, to a chosen file
//   208 全ピース        every piece, as PIECE_000.BMP, PIECE_001.BMP, ... in the game folder
// All of them do nothing without a puzzle. A file that cannot be written is told with the reason
// (base/write_failure.h) and leaves no file behind; 208 stops at the first one.
#pragma once
#include <string>

#include "base/host.h"

struct Game;
class BitMap;

// The file name command 208 gives piece-table entry i.
std::string piece_file_name(int i);

// Writes the rectangle (x, y, w, h) of bm (w == 0: all of it) to the export file name, showing
// the wait cursor meanwhile. False when the file could not be written, with the reason in error
// (when given); nothing is told here.
bool export_bitmap(Game& g, const std::string& export_name, const BitMap& bm, int x, int y, int w, int h,
                   int* error = nullptr);

// Carries out one of the commands 205..208. export_name is the export file name the commands
// set; board is the owner of the "no piece chosen" message, frame the owner of the dialog.
void bmp_export(Game& g, int id, std::string& export_name, WindowId frame, WindowId board);

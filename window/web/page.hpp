// The page's script as the C++ side calls it: the functions of page_library.js.
// radial_page_take_turn is asynchronous: Asyncify unwinds the program for it and resumes it.
#pragma once

extern "C" {
int radial_page_open(int width, int height, int scale);
void radial_page_view_origin(int* left, int* top);
int radial_page_press_count();
void radial_page_store_frame(int slot, const unsigned char* pixels, int width, int height);
void radial_page_fill(int x, int y, int width, int height, int red, int green, int blue);
void radial_page_draw_frame(int slot, int source_x, int source_y, int x, int y, int width,
                            int height, int scale);
void radial_page_ended();
void radial_page_failed(const char* line);
void radial_page_take_turn();
}

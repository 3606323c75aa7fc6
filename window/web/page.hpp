// The page's script as the C++ side calls it: the functions of page_library.js.
// radial_page_take_turn is asynchronous: Asyncify unwinds the program for it and resumes it.
#pragma once

extern "C" {
int radial_page_open(void* forms);
void radial_page_close();
double radial_page_density();
double radial_page_usable_width();
double radial_page_usable_height();
void radial_page_size(int width, int height, double css_width);
void radial_page_event_point(int* x, int* y);
int radial_page_key_is_programs();
int radial_page_reduced_motion();
int radial_page_mouse_from_touch();
int radial_page_press_count();
void radial_page_store_frame(int slot, const unsigned char* pixels, int width, int height);
void radial_page_fill(int x, int y, int width, int height, int red, int green, int blue);
void radial_page_draw_frame(int slot, int source_x, int source_y, int x, int y, int width,
                            int height, int scale);
void radial_page_ended();
void radial_page_failed(const char* line);
void radial_page_say(const char* sentence);
void radial_page_start_stopped();
void radial_page_take_turn();
// Whether the page's "View" control holds the view named `name` (stereo_view.hpp's names).
int radial_page_view_chosen(const char* name);

// The loop's sleep and the view's present (page_library.js, RadialPageLoop).
// radial_page_sleep is asynchronous: hands the thread back until input is recorded
// (radial_page_note_event), the page is shown or hidden, `timer` milliseconds have passed (-1:
// no timer) or, when `animation_frame` is 1, the next animation frame comes; 1 when woken by
// the page's event.
int radial_page_sleep(int timer, int animation_frame);
void radial_page_note_event();
int radial_page_event_waiting();  // 1 when an event came since radial_page_events_pumped
void radial_page_events_pumped();
int radial_page_hidden();  // document.hidden
// The view wants drawing: radial_page_present is called in the next animation frame.
void radial_page_want_present();
void radial_page_present(void* forms);

// What page_library.js records for the program: a finger on the view, or the page's new width.
// `forms` is the PageForms radial_page_open was given; x and y are client pixels; `time` is the
// event's timeStamp, in milliseconds.
void radial_page_record(void* forms, int kind, int x, int y, double time);
// The page's "View" control changed.
void radial_page_view_changed(void* forms);
}

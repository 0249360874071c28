#pragma once
#include <gtk/gtk.h>

#include "bridge/event_sink.hpp"

namespace pellow {

// Reports files dragged onto the web view from other programs to the page as
// "enter", "over", "leave" and "drop" records with their local paths; the web
// view still handles the drag itself.
void watch_file_drops(GtkWidget* web_view, EventSink& events);

}  // namespace pellow

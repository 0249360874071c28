/*
 * Opens the GTK folder chooser on a virtual X server and answers it from code. choose_folder
 * blocks in its own loop, so a test first registers an answer with when_shown; a timer then finds
 * the mapped dialog and runs the answer inside that loop. The fixture owns the display, a parent
 * window and the temporary folders. The last test uses no fixture and checks the picker where GTK
 * has not been initialised.
 */
#include "platform/linux/folder_picker_gtk.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>

#include "share_test_support.hpp"
#include "xvfb_server.hpp"

namespace pellow {
namespace {

// The real GTK chooser on a private X display; the "user" is a callback that
// finds the open dialog from inside its loop and answers it.
class GtkFolderPickerTest : public ::testing::Test {
 protected:
  // The order matters: the server must run before DISPLAY names it, and GTK reads DISPLAY when it
  // is initialised.
  void SetUp() override {
    ASSERT_TRUE(xvfb_.running()) << xvfb_.error();
    ::setenv("DISPLAY", xvfb_.display().c_str(), 1);
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "GTK could not open the display";
    parent_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_widget_show(GTK_WIDGET(parent_));
  }
  void TearDown() override {
    // Null when SetUp stopped before creating the window, as TearDown runs even then.
    if (parent_) gtk_widget_destroy(GTK_WIDGET(parent_));
  }

  // Runs `user` on the open dialog as soon as it is shown.
  void when_shown(std::function<void(GtkFileChooserDialog*)> user) {
    // Call this before choose_folder, which does not return until the dialog is answered. The
    // timer looks every 20 ms and serves one dialog only.
    user_ = std::move(user);
    g_timeout_add(20, &GtkFolderPickerTest::poll, this);
  }

  static GtkFileChooserDialog* open_dialog() {
    GtkFileChooserDialog* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
      // A dialog that exists but is not mapped yet is skipped, so the answer does not reach it too
      // early.
      if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
        found = GTK_FILE_CHOOSER_DIALOG(w->data);
    }
    // Frees the list only; the windows in it belong to GTK.
    g_list_free(windows);
    return found;
  }

  static gboolean poll(gpointer self) {
    auto* test = static_cast<GtkFolderPickerTest*>(self);
    GtkFileChooserDialog* dialog = open_dialog();
    if (!dialog) return G_SOURCE_CONTINUE;
    // The answer may itself run the main context. GLib does not dispatch a source again while its
    // callback is running, so poll cannot answer the same dialog twice.
    test->user_(dialog);
    return G_SOURCE_REMOVE;
  }

  GtkFolderPicker picker() {
    return GtkFolderPicker([this] { return parent_; });
  }

  testing::XvfbServer xvfb_;
  GtkWindow* parent_ = nullptr;
  std::function<void(GtkFileChooserDialog*)> user_;
  share::testing::TempDir folders_;
};

// Waits inside the dialog's loop until the chooser reports `folder`, then accepts.
void choose_when_ready(GtkFileChooserDialog* dialog, const std::string& folder) {
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.c_str());
  // The chooser changes folder in the background, so its events must keep running while this
  // waits. 500 rounds of 10 ms give it about 5 s, after which the response is sent anyway.
  for (int i = 0; i < 500; ++i) {
    gchar* now = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    const bool ready = now && folder == now;
    g_free(now);
    if (ready) break;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(10000);
  }
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
}

TEST_F(GtkFolderPickerTest, AnswersTheChosenFolder) {
  const std::string folder = (folders_.path() / "直播 素材").string();
  std::filesystem::create_directory(folder);
  GtkWindow* transient_for = nullptr;
  std::string title;
  GtkFileChooserAction action{};
  std::string starts_in;
  when_shown([&](GtkFileChooserDialog* dialog) {
    // The chooser loads its first folder in the background.
    for (int i = 0; i < 500 && starts_in.empty(); ++i) {
      if (gchar* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog))) {
        starts_in = current;
        g_free(current);
      } else {
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(10000);
      }
    }
    // Read while the dialog is open and compared later, since the dialog is gone once
    // choose_folder returns.
    transient_for = gtk_window_get_transient_for(GTK_WINDOW(dialog));
    title = gtk_window_get_title(GTK_WINDOW(dialog));
    action = gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog));
    choose_when_ready(dialog, folder);
  });
  GtkFolderPicker p = picker();
  EXPECT_EQ(p.choose_folder("选择导出目录"), folder);
  EXPECT_EQ(transient_for, parent_);
  EXPECT_EQ(title, "选择导出目录");
  EXPECT_EQ(action, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  EXPECT_EQ(starts_in, g_get_home_dir()) << "a folder is selectable from the start";
  EXPECT_EQ(open_dialog(), nullptr) << "the dialog is gone after the answer";
}

TEST_F(GtkFolderPickerTest, CancelAndClosingTheWindowAnswerNothing) {
  GtkFolderPicker p = picker();
  // GTK_RESPONSE_DELETE_EVENT is what a GTK dialog reports when its window is closed.
  for (const GtkResponseType response : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_DELETE_EVENT}) {
    when_shown([response](GtkFileChooserDialog* dialog) { gtk_dialog_response(GTK_DIALOG(dialog), response); });
    EXPECT_EQ(p.choose_folder("选择导出目录"), std::nullopt) << response;
  }
}

TEST_F(GtkFolderPickerTest, ASecondPickWhileOneIsOpenCannotStart) {
  GtkFolderPicker p = picker();
  std::string nested_error;
  // The second pick is made from inside the first one's loop. Its exception is caught right here,
  // before it could leave the callback through GLib's C code.
  when_shown([&](GtkFileChooserDialog* dialog) {
    try {
      p.choose_folder("again");
    } catch (const FolderPickerStartError& e) {
      nested_error = e.what();
    }
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  });
  EXPECT_EQ(p.choose_folder("选择导出目录"), std::nullopt);
  EXPECT_EQ(nested_error, "a folder chooser is already open");
  // The guard is released again.
  when_shown([](GtkFileChooserDialog* dialog) { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL); });
  EXPECT_EQ(p.choose_folder("选择导出目录"), std::nullopt);
}

TEST(GtkFolderPickerWithoutDisplay, CannotStart) {
  // GTK was never initialised in this test's process.
  GtkFolderPicker p;
  EXPECT_THROW(p.choose_folder("选择导出目录"), FolderPickerStartError);
}

}  // namespace
}  // namespace pellow

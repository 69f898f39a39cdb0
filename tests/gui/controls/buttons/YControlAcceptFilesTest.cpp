// The drop-accepting button: the drop-target marks up to the window, refused drops left to the
// window's default handling, accepted ones handed on whole and at once, receivers' failures.
#include "gui/controls/buttons/YControlAcceptFiles.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "gui/controls/panels/YPanel.h"
#include "gui/kit/YControlTestWindow.h"

namespace {

using gui_kit::YControlTestWindow;

std::vector<std::string> gReports;
void RecordReport(const YString& text) { gReports.push_back(text.ToUTF8()); }

// Logs the drops it hears; throws what it is told to.
class YDropReceiver : public YEventReceiver {
 public:
  enum class Throw { Nothing, YException, Other };
  ~YDropReceiver() override { DisconnectAll(); }
  void OnFiles(const YFilesDroppedArgs& args) {
    calls.push_back(args.control);
    for (const YString& file : *args.files) files.push_back(file.ToUTF8());
    if (toThrow == Throw::YException) throw YException(YString("Not a sample."));
    if (toThrow == Throw::Other) throw std::runtime_error("broken");
  }
  Throw toThrow = Throw::Nothing;
  std::vector<YControl*> calls;
  std::vector<std::string> files;
};

// A drop button in a panel of the kit window, a receiver on it and the report hook installed.
struct YDropWindow {
  YDropWindow() {
    panel = new YPanel(&window.Root(), YString("Panel"), true);
    panel->SetPosition({10, 10});
    panel->SetSize({100, 60});
    button = new YControlAcceptFilesT<YButton>(panel, YString("Drop"));
    button->SetPosition({10, 10});
    button->SetSize({60, 30});
    button->FilesDropped.AddCallback(&receiver, &YDropReceiver::OnFiles);
    window.Layout();
    window.Tick();
    previous = SetSystemExceptionHook(&RecordReport);
    gReports.clear();
  }
  ~YDropWindow() { SetSystemExceptionHook(previous); }
  // Drops files over the button the way the desktop does; the files the drop still holds (the
  // window's default handling gets them) afterwards.
  std::vector<YString> Drop(std::vector<YString> files) {
    window.Move(35, 30);
    window.BackEnd().InjectDroppedFiles(window.Handle(), {35, 30}, std::move(files));
    window.Tick();
    return window.System().TakeDroppedFiles(++drops);
  }

  YControlTestWindow window{{200, 100}};
  YPanel* panel = nullptr;
  YControlAcceptFilesT<YButton>* button = nullptr;
  YDropReceiver receiver;
  YSystemExceptionHook previous = nullptr;
  uint64_t drops = 0;
};

TEST(YControlAcceptFilesT, TheButtonAndItsAncestorsUpToTheWindowBecomeDropTargets) {
  YDropWindow w;
  EXPECT_TRUE(w.button->GetCaptionRef().GetText().IsEmpty());
  for (YControl* c : {static_cast<YControl*>(w.button), static_cast<YControl*>(w.panel), &w.window.Root()})
    EXPECT_TRUE(c->HasFlag(YControlFlag::DropTarget)) << c->GetName().ToUTF8();
  // A sibling that takes no files stays unmarked.
  auto* plain = new YButton(w.panel, YString("Plain"), YCaptionRef());
  EXPECT_FALSE(plain->HasFlag(YControlFlag::DropTarget));
}

TEST(YControlAcceptFilesT, AnAcceptedDropHandsEveryPathInOrderAtOnce) {
  YDropWindow w;
  const std::vector<YString> files{YString("/s/b.wav"), YString("/s/a.txt"), YString("/s/c.aif")};
  EXPECT_TRUE(w.Drop(files).empty());  // taken: nothing left for the default handling
  EXPECT_EQ(w.receiver.calls, (std::vector<YControl*>{w.button}));
  EXPECT_EQ(w.receiver.files, (std::vector<std::string>{"/s/b.wav", "/s/a.txt", "/s/c.aif"}));
  // Straight from the handler too: true, and the event ran before the call returned.
  EXPECT_TRUE(w.button->AcceptFiles({YString("/s/d.wav")}));
  EXPECT_EQ(w.receiver.files.back(), "/s/d.wav");
}

TEST(YControlAcceptFilesT, ADisabledButtonOrAnEmptyListRefusesAndTheDefaultHandlingKeepsTheDrop) {
  YDropWindow w;
  EXPECT_FALSE(w.button->AcceptFiles({}));
  w.panel->SetEnabled(false);  // the button itself stays enabled; its ancestor is not
  EXPECT_FALSE(w.button->AcceptFiles({YString("/s/a.wav")}));
  const std::vector<YString> left = w.Drop({YString("/s/a.wav"), YString("/s/b.wav")});
  EXPECT_EQ(left, (std::vector<YString>{YString("/s/a.wav"), YString("/s/b.wav")}));
  EXPECT_TRUE(w.receiver.calls.empty());
  EXPECT_TRUE(gReports.empty());
}

TEST(YControlAcceptFilesT, AThrowingReceiverRefusesTheDropAndOnlyAForeignFailureIsReported) {
  const struct Case {
    YDropReceiver::Throw toThrow;
    std::vector<std::string> reports;
  } cases[] = {
      {YDropReceiver::Throw::YException, {}},
      {YDropReceiver::Throw::Other, {"SYSTEM EXCEPTION! YControlAcceptFilesT::AcceptFiles"}},
  };
  for (const Case& c : cases) {
    YDropWindow w;
    w.receiver.toThrow = c.toThrow;
    EXPECT_FALSE(w.button->AcceptFiles({YString("/s/a.wav")}));
    EXPECT_EQ(w.receiver.files, (std::vector<std::string>{"/s/a.wav"}));
    EXPECT_EQ(gReports, c.reports);
  }
}

}  // namespace

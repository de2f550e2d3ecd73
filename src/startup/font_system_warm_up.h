#pragma once
// The font system prepared on a second thread while the program starts.
//
// The first text the program measures (the main window's menus and status bar) makes Qt ask
// fontconfig for the fonts: fontconfig reads its whole configuration (dozens of XML files) and
// its font caches, then Qt lists every font. That is most of what a window with text costs
// before it is shown, and none of it depends on the program, so a thread does it while the
// settings, the language and the splash window are made:
//   - fontconfig's configuration at once (it keeps one per process, so Qt finds it loaded);
//   - Qt's font list once ApplicationMade() says the application object exists (the list
//     belongs to its platform; Qt guards it with its own lock).
// WaitForConfiguration() is called before the first text is measured: from then on a text
// finds fontconfig ready, and Qt's font list is made once, by whichever thread asks first,
// under Qt's lock. Wait() ends the thread; it is called before the application object
// ends, and by the destructor. Without ApplicationMade() the thread lists no fonts.

#include <condition_variable>
#include <mutex>
#include <thread>

class TFontSystemWarmUp {
 public:
  TFontSystemWarmUp();
  ~TFontSystemWarmUp();
  TFontSystemWarmUp(const TFontSystemWarmUp&) = delete;
  TFontSystemWarmUp& operator=(const TFontSystemWarmUp&) = delete;

  // The application object exists: the thread may list Qt's fonts.
  void ApplicationMade();
  // Returns when fontconfig's configuration is loaded.
  void WaitForConfiguration();
  // Returns when the thread is done; at once after the first call.
  void Wait();

 private:
  void Release(bool listFonts);
  void Run();

  std::mutex Lock;
  std::condition_variable Changed;
  bool ConfigurationLoaded = false;
  bool Decided = false;
  bool ListFonts = false;
  std::thread Thread;  // last: started once the members above exist
};

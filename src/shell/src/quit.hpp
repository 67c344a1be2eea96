#pragma once
// Quitting with the page's consent. A request to quit (the Quit item, Ctrl+Q,
// closing the window) asks the page to write what it still holds (the event
// "vnk-quit"); the application ends when the page answers ("app.quit") or
// when it has not answered within kQuitWaitMs, whichever comes first. A page
// that does not listen is not waited for.
namespace vnk_shell {

inline constexpr unsigned kQuitWaitMs = 2000;

class QuitHandshake {
 public:
  enum class Step {
    ask_page,      // send the event and start the bound
    quit_now,      // end the application
    keep_waiting,  // the page was asked already; the bound still runs
  };

  // The user asks to quit; `page_listens`: the page is ready and listens for the event.
  Step request(bool page_listens);
  // The page answered, or the bound passed: true the first time (end the application then).
  bool settle();
  // The application is ending: a close request goes through.
  bool ending() const { return state_ == State::ending; }

 private:
  enum class State { running, asking, ending };
  State state_ = State::running;
};

}  // namespace vnk_shell

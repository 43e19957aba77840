#pragma once
// The about box: the product's name, version, credits and licence. "Feel better
// now" (or Enter or Esc) only hides it, so showing it again keeps its text and
// scroll position; the close box unloads it and the next showing builds it anew.

#include <QDialog>

class QPlainTextEdit;

namespace gui {

class frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* parent = nullptr);

  // The Help menu's "About": the box of `parent` shown, loaded first when there is
  // none.
  static frmAbout* ShowFor(QWidget* parent);

  QPlainTextEdit* AboutBox() const { return text_; }

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace gui

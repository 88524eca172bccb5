#pragma once
// The rows of the settings dialog: a frame with a caption, one input widget
// and the resource id of its caption, which is also the row's key in the
// dialog. A row knows no settings record: it shows the value it was made
// with and reports every change of the user as valueChanged(id, value), and
// a left press on its frame (or on its caption link) as clicked(id).
#include <QFrame>
#include <QString>
#include <QVariant>

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

enum ControlType : unsigned { ct_none = 0, ct_lineEdit = 1, ct_checkBox = 2, ct_spinBox = 3, ct_comboBox = 4 };

class IControl : public QFrame {
  Q_OBJECT

public:
  IControl(ControlType type, const int id, QWidget* parent);

  const QString& title() const { return m_title; }
  int id() const { return m_id; }

  // The row's current value.
  virtual QVariant getVariant() const = 0;
  // Turns the caption into a link; nothing for most kinds.
  virtual void setHyperLinkNameStyle() {}

  // Marks the row's value as refused (with the reason as its tip) or clears
  // the mark; a row without an input widget takes no mark.
  void setMarked(bool marked, const QString& reason = {});
  bool isMarked() const { return m_marked; }

signals:
  void valueChanged(const int id, const QVariant& value);
  void clicked(const int id);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  // The widget the user types into or chooses with; null for a plain label.
  virtual QWidget* input() const { return nullptr; }
  // The 200-pixel caption of the rows with an input widget.
  std::unique_ptr<QLabel> makeCaption();

  ControlType m_type;
  QString m_title;
  int m_id;

private:
  bool m_marked = false;
};

class LineEdit : public IControl {
  Q_OBJECT

public:
  LineEdit(const int id, const QVariant& value, QWidget* parent);
  ~LineEdit() override;

  QVariant getVariant() const override;
  void setHyperLinkNameStyle() override;
  // Puts the text into the line edit, which reports it as a change.
  virtual void setText(const std::wstring& text);
  // A read-only row shows its value and takes no typing (a file the row's
  // chooser gives).
  void setReadOnly(bool readOnly);

protected:
  QWidget* input() const override;

private:
  std::unique_ptr<QLabel> m_label;
  std::unique_ptr<QLineEdit> m_lineEdit;
  std::unique_ptr<QHBoxLayout> m_layout;
};

class SpinBox : public IControl {
  Q_OBJECT

public:
  SpinBox(const int id, const QVariant& value, QWidget* parent = nullptr);
  ~SpinBox() override;

  QVariant getVariant() const override;

protected:
  QWidget* input() const override;

private:
  std::unique_ptr<QLabel> m_label;
  std::unique_ptr<QSpinBox> m_spinBox;
  std::unique_ptr<QHBoxLayout> m_layout;
};

class CheckBox : public IControl {
  Q_OBJECT

public:
  CheckBox(const int id, const QVariant& value, QWidget* parent);
  ~CheckBox() override;

  QVariant getVariant() const override;

protected:
  QWidget* input() const override;

private:
  std::unique_ptr<QCheckBox> m_checkBox;
  std::unique_ptr<QHBoxLayout> m_layout;
};

// A caption with no value: a heading among the rows, or a section's title.
// It records no kind of its own (ct_none).
class Label : public IControl {
  Q_OBJECT

public:
  Label(const int id, const QVariant& value, QWidget* parent);
  // Shows `text` in place of the caption; the caption stays the row's title.
  Label(const int id, const QString& text, const QVariant& value, QWidget* parent);
  ~Label() override;

  QVariant getVariant() const override;
  QLabel* label() const { return m_label.get(); }

private:
  std::unique_ptr<QLabel> m_label;
  std::unique_ptr<QHBoxLayout> m_layout;
};

class ComboBox : public IControl {
  Q_OBJECT

public:
  // Items from the variant's string list; the current item by index.
  ComboBox(const int id, const QVariant& items, uint32_t currentIndex, QWidget* parent, bool isEditable = false);
  // The same items; the current item by text, reported by text.
  ComboBox(const int id, const QVariant& items, QString currentValue, QWidget* parent, bool isEditable = false);

  QVariant getVariant() const override;
  QComboBox* comboBox() const { return m_comboBox; }

protected:
  QWidget* input() const override;

private:
  void build(const QVariant& items);

  // Children of the row, deleted with it.
  QLabel* m_label = nullptr;
  QComboBox* m_comboBox = nullptr;
  QHBoxLayout* m_layout = nullptr;
};

#pragma once
#include <QDialog>
#include <memory>

struct AppContext;
struct HelpTopic;
namespace Ui {
class TfrmGuida;
}

// The help window: a title and a read-only text given by the caller, and the link to the
// user guide "Guida.pdf" in the program folder.
class TfrmGuida : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGuida(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmGuida() override;

    // Replaces the title and the whole text.
    void SetTopic(const HelpTopic& topic);
    QString Title() const;
    QString Text() const; // as shown: each CR LF of the topic's text is one line break

    // A new help window owned by owner, shown modally with the topic and destroyed on return.
    static void ShowTopic(AppContext& ctx, QWidget* owner, const HelpTopic& topic);
    // The help window created at start-up, given the topic and shown modally; it stays alive.
    static void ShowStartupTopic(AppContext& ctx, const HelpTopic& topic);

public slots:
    void btnChiudiClick();
    void OpenGuide(); // cmdPDF / lblPDF mouse-up

private:
    AppContext& m_ctx;
    std::unique_ptr<Ui::TfrmGuida> m_ui;
};

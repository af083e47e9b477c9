// The dialog object: set-up of its control objects, data transfer, the close
// test on OK, the OK and Cancel handling and the one operation that ends a
// dialog with a result, modal and modeless. Making the dialog window from its
// template is the dialog manager's; it plugs in through DialogManagerHooks.
#pragma once

#include "platform/owl/window.h"

#include <functional>
#include <string>

namespace owl {

// The dialog procedure the objects give the dialog manager (a DLGPROC): it returns the
// value a dialog procedure returns (non-zero: handled; WM_INITDIALOG: whether the
// manager should set the focus; WM_CTLCOLOR: the brush).
using DialogProcedure = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// What the dialog manager offers the objects; unset members make dialogs fail
// (Execute answers -1, Create false).
struct DialogManagerHooks {
    // Makes a modeless dialog from the named template; the procedure gets
    // WM_INITDIALOG with `param` as lParam. Returns the window, 0 on failure.
    std::function<HWND(HINSTANCE, const char* templateName, HWND parent, DialogProcedure,
                       LPARAM param)>
        CreateDialogParam;
    // Runs a modal dialog from the named template until EndDialog; returns its result.
    std::function<int(HINSTANCE, const char* templateName, HWND parent, DialogProcedure,
                      LPARAM param)>
        DialogBoxParam;
    // Ends a modal dialog with a result.
    std::function<void(HWND dialog, int result)> EndDialog;
};
DialogManagerHooks& DialogManager();

enum class TransferDirection { SetData, GetData };

class Dialog : public Window {
  public:
    Dialog(Window* parent, const char* templateName);
    ~Dialog() override;

    std::string TemplateName;
    bool IsModal = false; // true while Execute runs it

    // Runs the dialog modally; returns the result it was ended with (-1 when it
    // could not be made). The object stays; the caller frees it.
    virtual int Execute();
    // Makes the dialog modeless; the caller shows it and frees the object.
    bool Create() override;
    // Destroys the window (a modal dialog is ended with 2).
    void Destroy() override;

    // Set-up on WM_INITDIALOG: the control objects take over the template's
    // controls, then TransferData(SetData).
    void SetupWindow() override;
    // Moves data between the dialog's fields and its controls; nothing here.
    virtual void TransferData(TransferDirection direction);
    // The one way a dialog ends: a modal dialog ends with `result`; a modeless
    // one is destroyed (its object stays for the caller to free).
    virtual void CloseDialog(int result);
    // OK: the close test, then TransferData(GetData), then CloseDialog(1).
    virtual void Ok(Message& msg);
    // Cancel: CloseDialog(2).
    virtual void Cancel(Message& msg);
    // WM_CLOSE (and a close from the system menu) means Cancel.
    void CloseWindow() override;

    OWL_DECLARE_RESPONSE_TABLE()
    void WMInitDialog(Message& msg); // SetupWindow; result TRUE (the manager sets the focus)
    void WMActivate(Message& msg);   // an active modeless dialog gets the keyboard interface
    void WMOk(Message& msg) { Ok(msg); }
    void WMCancel(Message& msg) { Cancel(msg); }

    static LRESULT StandardDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  protected:
    // A dialog's default handling is the dialog manager's: the procedure answers "not handled".
    LRESULT DefaultProcedure(const Message& msg) override;

  private:
    bool defaultWanted_ = false;
};

} // namespace owl

#pragma once

#include "gear/rating.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TFormMain;

// The Root Strength window: the load case of the data file, entered as the
// main window's inputs are, and the tooth-root strength rating of the last
// run under it. Not modal; it follows every run and every change of the load
// case, and can be opened before any run to enter the load case.
class TFormRootStrength : public QWidget
{
    Q_OBJECT
public:
    explicit TFormRootStrength(TFormMain *owner);

    // Takes the owner's load case into the fields where it changed from
    // outside (a file opened, New) and shows the rating of the last run.
    void Refresh();

    // The driving machine (rows) by driven machine (columns) table of KA.
    static constexpr double ApplicationFactors[4][4] = {{1.00, 1.25, 1.50, 1.75},
                                                        {1.10, 1.35, 1.60, 1.85},
                                                        {1.25, 1.50, 1.75, 2.00},
                                                        {1.50, 1.75, 2.00, 2.25}};

    QTableWidget *TableRating;
    QLabel *LabelRatingFailure;
    QLabel *LabelPermissibleTorque;
    QLabel *LabelPermissiblePower;
    QLabel *LabelPermissibleLife;
    QPushButton *ButtonApplicationFactor;

protected:
    void changeEvent(QEvent *event) override;

private:
    // One number of the load case: its caption (label or radio button), its
    // edit, where it lies in the load case and its key in the load-case
    // file, whose rules decide what an entry may be.
    struct TNumber
    {
        QWidget *Caption;
        QLineEdit *Edit;
        // Where it lies: a member of the load case, or of one gear's inputs.
        double TLoadCase::*Pair;
        double TRatingGearInput::*Gear;
        bool Wheel;
        double &Value(TLoadCase &load) const { return Pair ? load.*Pair : (Wheel ? &load.Wheel : &load.Pinion)->*Gear; }
        QString Key;
        QString Quantity;
        // sR: empty is a solid disc, not a value still missing.
        bool Optional = false;
        // Why the last entry was refused, while the field stays empty.
        QString Reason;
    };
    // Two alternative numbers (indices into Numbers), one of them entered.
    struct TChoice
    {
        int Number[2];
        QRadioButton *Radio[2];
        // Which one the rating computes when the other is entered.
        std::function<double(const TRating &)> Computed[2];
    };

    void CreateControls();
    TNumber &AddNumber(QWidget *caption, const char *editName, double TLoadCase::*pair, const char *key,
                       const QString &quantity);
    void CommitNumber(TNumber &number);
    void SwitchChoice(TChoice &choice, int clicked);
    void MaterialChosen(bool wheel, int index);
    void Changed();
    void ShowLoadCase();
    void ShowStates();
    void ShowRating();
    void ShowComputed(const std::optional<TRating> &rating);
    void OpenApplicationFactorChooser();
    int Selected(const TChoice &choice) const;

    TFormMain *Owner;
    // The load case as this window last showed or set it.
    TLoadCase Load;
    std::vector<TNumber> Numbers;
    std::vector<TChoice> Choices;
    QComboBox *ComboMaterial[2];
    QLabel *LabelMaterial[2];
    QComboBox *ComboEdition;
    QComboBox *ComboLifeFactor;
    QLineEdit *EditApplicationFactor = nullptr;
    bool Showing = false;
};

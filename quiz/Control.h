#pragma once

// The window's controls, by their designer names.
enum class Control {
    Label1,     // question number
    Label3,     // "ｙ=" lead of the equation
    Label4,     // sign slot
    Label5,     // one-line term slot
    Label6,     // lower slot of a fraction
    Label7,     // upper slot of a fraction
    Label8,     // "χ" after a fraction
    Label9,     // red hint
    Label10,    // instruction line
    Line1,      // fraction bar
    Command1,   // next question, "出題"
    Command11,  // answer button, top left (each answer button's shape: in the form's description)
    Command12,  // answer button, top right
    Command13,  // answer button, bottom left
    Command14,  // answer button, bottom right
    Label2,     // panel behind the equation
    Picture1,   // the board
    Image1,     // credit banner
    Image2,     // title banner
};

inline constexpr int kControlCount = 19;

// Turns the bytes of a Type 1 charstring into outline commands appended to
// a command list: stems, side bearings, paths, flexes and seac composites,
// each command remembering the subroutines it was read from. Built on the
// shared charstring interpreter, so it reads every byte as the other
// interpreters do.
#pragma once

#include "font/charstring_decoder.h"
#include "outline/outline_command.h"

#include <string>
#include <vector>

class Type1Font;

// Glyph names of the base and accent of the last seac read.
extern std::string SeacBaseName;
extern std::string SeacAccentName;

class CharstringReader : public CharstringInterpreter {
  public:
    // The font gives the subroutines and the seac components (nullptr: none).
    CharstringReader(EditRecord& record, Type1Font* font);

    // Clears the operand and subroutine stacks and the record's reading
    // state; normal reading mode. Called before a glyph is read.
    void ResetCharstringReader();
    // Reads the program (behind its four lenIV bytes) into the list. 0, or a
    // CS_ERROR_* code when the glyph ended with an error (bad subroutine
    // number, nesting deeper than 10, a seac inside a seac component, a cut
    // off number); what was read until then stays in the list.
    int ReadCharstring(CommandCollection& list, const GlyphProgram& program);

    // The reading part of the document's RebuildCommandList: encodes the
    // record's command list, frees its display items and commands, and
    // reads the encoded program back (CurrentDC holds a DC of OwnerWindow
    // with the glyph mapping meanwhile). Nothing, 0, when no character is
    // loaded; -1 and the list untouched when the encoding does not fit;
    // otherwise the reader's result. The document inserts the blue-zone and
    // guide commands and classifies the list afterwards.
    int RereadCommandList();

  protected:
    const GlyphProgram* Subroutine(int number) override;
    bool EnterSubroutine(int number) override;
    void LeaveSubroutine(int number) override;
    void OperatorRead(int op) override;
    Step Operator(int op) override;

  private:
    struct Level {
        bool afterCallsubr = false;
        int previousSubr = -1;
        bool pushed = false; // its number went onto SubrCallStack
        // A hint set's subroutine, reached through a hint replacement: its
        // stems are read as the glyph's own, under the chain kept here.
        bool hintSet = false;
        BoundedStack callerChain;
    };
    // The commands take their operands from the command-building stack
    // (`Operands`): hands them the top `count` values of this run's stack,
    // in order, zeros for missing ones, right before one is built.
    void HandOver(int count);
    void Append(OwnedCommand command);
    // Appends the stems of one operator; the first of them begins a later
    // hint set when a hint replacement came before it.
    template <class Stem> void AppendStems(int count);
    // The othersubr call of a hint replacement ("n 1 3 callothersubr"):
    // leaves n for the pop and callsubr that follow.
    void ReadHintReplacement();
    void ReadMoveto(int op);
    void Blend();
    Step ReadSeac();
    // Reads a component glyph into a new list.
    int ReadComponent(const std::string& name, CommandCollection& list);

    EditRecord& Record;
    Type1Font* Font;
    CommandCollection* Target = nullptr;
    std::vector<Level> Levels;
    // A hint replacement was read: the next callsubr (after its pop) calls
    // the subroutine of the new set; the next stem begins the new set.
    bool ReplacementCall = false;
    bool NewHintSet = false;
};

// Lets every command of the list encode itself into the Encoder (reset
// first), as storing a character does; 0, or -1 when the charstring grew
// too long.
int EncodeCommandList(const CommandCollection& list);

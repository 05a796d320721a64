// SPDX-License-Identifier: MIT
// A canvas that draws nothing and writes down every call, so the painter's order of
// operations and its arithmetic can be read off as text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Painter.h"

// Each drawing or setting call becomes one line of text, prefixed with the canvas's name and
// appended to a log the canvas holds only by reference. Canvases given the same vector therefore
// interleave their lines in the order the calls were made, and the vector must outlive them.
// Queries for size and font height answer without leaving a line.
class RecordingCanvas : public Canvas {
  public:
    RecordingCanvas(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name)), m_log(log) {}

    int Width() const override { return BoardWidth; }
    int Height() const override { return BoardHeight; }
    void SetPenColor(TColor c) override { Note("SetPenColor(" + Hex(c) + ")"); }
    void SetBrushColor(TColor c) override { Note("SetBrushColor(" + Hex(c) + ")"); }
    void FillRect(int l, int t, int r, int b) override { Note("FillRect" + Four(l, t, r, b)); }
    void Polygon(const TPoint* points, int count) override {
        std::string call = "Polygon(";
        for (int i = 0; i < count; ++i) {
            // A space parts the points and a comma the coordinates: (0,0) and (5,9) give
            // "Polygon(0,0 5,9)".
            call +=
                (i ? " " : "") + std::to_string(points[i].x) + "," + std::to_string(points[i].y);
        }
        Note(call + ")");
    }
    void Ellipse(int l, int t, int r, int b) override { Note("Ellipse" + Four(l, t, r, b)); }
    void SetFontSize(int points) override {
        // Kept because there is no real font to measure: FontHeight answers from this value.
        m_fontHeight = FontHeightForPoints(points);
        Note("SetFontSize(" + std::to_string(points) + ")");
    }
    int FontHeight() const override { return m_fontHeight; }
    void SetFontColor(TColor c) override { Note("SetFontColor(" + Hex(c) + ")"); }
    void TextOut(int x, int y, const std::string& text) override {
        Note("TextOut(" + std::to_string(x) + "," + std::to_string(y) + "," + text + ")");
    }
    void CopyFrom(const Canvas& source, CopyMode mode) override {
        // The name can be read only from another recording canvas; for any other kind the cast
        // gives null and the log shows "?".
        const auto* other = dynamic_cast<const RecordingCanvas*>(&source);
        Note(std::string(mode == CopyMode::SrcAnd ? "CopyAnd(" : "CopyInvert(") +
             (other ? other->m_name : "?") + ")");
    }

  private:
    void Note(const std::string& call) { m_log.push_back(m_name + "." + call); }
    static std::string Hex(TColor c) {
        char text[8];
        std::snprintf(text, sizeof text, "%06X", c);
        return text;
    }
    static std::string Four(int a, int b, int c, int d) {
        return "(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
               std::to_string(d) + ")";
    }

    std::string m_name;
    std::vector<std::string>& m_log;
    int m_fontHeight = -12;
};

// Three recording surfaces sharing one log.
struct RecordedBoard {
    // Declared before the canvases, so it is built before they bind to it and destroyed after
    // them.
    std::vector<std::string> log;
    RecordingCanvas image1{"Image1", log}, imoji{"Imoji", log}, nmoji{"Nmoji", log};
    BoardSurfaces surfaces{image1, imoji, nmoji};
};

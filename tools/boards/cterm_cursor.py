"""Where an 80x25 code page 437 terminal's cursor stands, followed through what the board
sends (each byte one column, CR, LF, BS, cursor moves, save and restore), so that its
cursor reports are what a CTerm terminal would answer (and its font state report): a board that finds the
character set by how far a sequence moved the cursor sees code page 437."""
import re

SEQUENCE = re.compile(rb'\x1b\[([0-9;<=?!]*)([ -/]*)([@-~])')


class Cursor:
    def __init__(self):
        self.row, self.col, self.saved, self.pending = 1, 1, (1, 1), b''

    def feed(self, data):
        """Takes what the board sent; returns the answers to send back."""
        data = self.pending + data
        self.pending = b''
        answers = []
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1b:
                m = SEQUENCE.match(data, i)
                if not m:
                    if re.fullmatch(rb'\x1b(\[[0-9;<=?!]*[ -/]*)?', data[i:]):
                        self.pending = data[i:]
                        break
                    i += 1
                    continue
                answer = self.sequence(m.group(1), m.group(3))
                if answer:
                    answers.append(answer)
                i = m.end()
                continue
            if b == 0x0d:
                self.col = 1
            elif b == 0x0a:
                self.row = min(self.row + 1, 25)
            elif b == 0x08:
                self.col = max(self.col - 1, 1)
            elif b >= 0x20 and b != 0x7f:
                self.col = min(self.col + 1, 80)
            i += 1
        return answers

    def sequence(self, params, final):
        numbers = [int(p) if p.isdigit() else 0 for p in params.split(b';')]
        n = max(numbers[0], 1)
        if final in (b'H', b'f') and params[:1] not in (b'<', b'=', b'?', b'!'):
            self.row = min(max(numbers[0], 1), 25)
            self.col = min(max(numbers[1] if len(numbers) > 1 else 1, 1), 80)
        elif final == b'A':
            self.row = max(self.row - n, 1)
        elif final == b'B':
            self.row = min(self.row + n, 25)
        elif final == b'C':
            self.col = min(self.col + n, 80)
        elif final == b'D':
            self.col = max(self.col - n, 1)
        elif final == b's' and not params:
            self.saved = (self.row, self.col)
        elif final == b'u' and not params:
            self.row, self.col = self.saved
        elif final == b'n' and params == b'6':
            return b'\x1b[%d;%dR' % (self.row, self.col)
        elif final == b'n' and params == b'=1':
            # CTerm's font state: the first loadable slot, the last request done, the
            # four styles at the code page 437 font
            return b'\x1b[=1;43;0;0;0;0;0n'
        elif final == b'c' and params in (b'', b'0'):
            return b'\x1b[=67;84;101;114;109;49;51;49;56c'
        return None

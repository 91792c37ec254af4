import {
  INVALID_EXPRESSION,
  NUMBER_EXPECTED,
  UNCLOSED_BRACKET,
  UNSUPPORTED_EXPRESSION,
} from './messages';
import { toLatinDigits } from '../text/normalize';

// Arithmetic by recursive descent over one shared cursor. The 400-unit cap
// bounds the nesting depth, since every level consumes at least one character.

const MAX_PREPARED_LENGTH = 400;
const ALLOWED = /^[\d.+\-*/^()%√]+$/;
const NUMBER = /\d+(?:\.\d*)?|\.\d+/y;

export function prepareExpression(text: string): string {
  return toLatinDigits(text)
    .replace(/×/g, '*')
    .replace(/÷/g, '/')
    .replace(/\u2212/g, '-')
    .replace(/\s/g, '');
}

class Parser {
  private position = 0;

  constructor(private readonly source: string) {}

  get atEnd(): boolean {
    return this.position >= this.source.length;
  }

  private accept(char: string): boolean {
    if (this.source[this.position] !== char) return false;
    this.position += 1;
    return true;
  }

  expression(): number {
    let value = this.term();
    for (;;) {
      if (this.accept('+')) value += this.term();
      else if (this.accept('-')) value -= this.term();
      else return value;
    }
  }

  private term(): number {
    let value = this.power();
    for (;;) {
      if (this.accept('*')) value *= this.power();
      else if (this.accept('/')) value /= this.power();
      else return value;
    }
  }

  // "^" groups from the right; a following "%" applies to the whole power.
  private power(): number {
    let value = this.unary();
    if (this.accept('^')) value = Math.pow(value, this.power());
    if (this.accept('%')) value /= 100;
    return value;
  }

  // The minus binds looser than "^" and "%", the root tighter than "^".
  private unary(): number {
    if (this.accept('+')) return this.unary();
    if (this.accept('-')) return -this.power();
    if (this.accept('√')) return Math.sqrt(this.unary());
    if (this.accept('(')) {
      const value = this.expression();
      if (!this.accept(')')) throw new Error(UNCLOSED_BRACKET);
      return value;
    }
    return this.number();
  }

  private number(): number {
    NUMBER.lastIndex = this.position;
    const match = NUMBER.exec(this.source);
    if (!match) throw new Error(NUMBER_EXPECTED);
    this.position += match[0].length;
    return Number(match[0]);
  }
}

export function evaluateExpression(text: string): number {
  const prepared = prepareExpression(text);
  if (prepared.length > MAX_PREPARED_LENGTH || !ALLOWED.test(prepared)) {
    throw new Error(UNSUPPORTED_EXPRESSION);
  }
  const parser = new Parser(prepared);
  const value = parser.expression();
  if (!parser.atEnd || !Number.isFinite(value)) throw new Error(INVALID_EXPRESSION);
  return value;
}

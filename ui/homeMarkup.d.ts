declare module 'virtual:home-markup' {
  /** The home screen's markup rendered at build time, or "" where none was made (development). */
  const markup: string;
  export default markup;
}
